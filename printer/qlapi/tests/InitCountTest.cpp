// QLInitialize / QLRelease counting (portable part of QLAPI.DLL, tested natively):
// each QLRelease undoes one QLInitialize, and only the last one ends the library's use.
#include "InitCount.h"

#include <gtest/gtest.h>

namespace qlapi {
namespace {

using Release = InitCount::Release;

TEST(InitCount, EachReleaseUndoesOneInitialize) {
    InitCount count;
    EXPECT_FALSE(count.Active());
    EXPECT_TRUE(count.Enter());   // first: starts Winsock
    EXPECT_FALSE(count.Enter());  // second: already started
    EXPECT_FALSE(count.Enter());
    EXPECT_EQ(count.Count(), 3u);
    EXPECT_EQ(count.Leave(), Release::StillInUse);
    EXPECT_TRUE(count.Active());  // two users left: channels stay open
    EXPECT_EQ(count.Leave(), Release::StillInUse);
    EXPECT_TRUE(count.Active());
    EXPECT_EQ(count.Leave(), Release::Last);  // the last one closes everything
    EXPECT_FALSE(count.Active());
}

TEST(InitCount, ReleaseWithoutInitializeChangesNothing) {
    InitCount count;
    EXPECT_EQ(count.Leave(), Release::NotInitialised);
    EXPECT_EQ(count.Count(), 0u);
    EXPECT_TRUE(count.Enter());  // still the first
    EXPECT_EQ(count.Leave(), Release::Last);
    EXPECT_EQ(count.Leave(), Release::NotInitialised);
    EXPECT_FALSE(count.Active());
}

TEST(InitCount, FailedStartIsTakenBack) {
    InitCount count;
    EXPECT_TRUE(count.Enter());
    count.Undo();  // WSAStartup failed
    EXPECT_FALSE(count.Active());
    EXPECT_TRUE(count.Enter());  // the next call tries again
    EXPECT_EQ(count.Count(), 1u);
}

TEST(InitCount, InitializeAfterTheLastReleaseStartsAgain) {
    InitCount count;
    count.Enter();
    count.Enter();
    count.Leave();
    count.Leave();
    EXPECT_TRUE(count.Enter());
    EXPECT_EQ(count.Leave(), Release::Last);
}

}  // namespace
}  // namespace qlapi
