// Reader of the key=value text files of the settings folder and of custom files.
// A line holds at most 255 characters; a longer one is read as several lines.
#pragma once

#include <cstdio>
#include <string>

namespace trelwick {

class Files;

class LineIniReader {
public:
    static constexpr std::size_t kLineRoom = 256;  // 255 characters and the terminator
    // How many ":" redirections one lookup follows before it gives up (a chain that
    // loops back would otherwise never end).
    static constexpr int kMaxRedirections = 8;

    explicit LineIniReader(Files& files) : files_(files) {}
    ~LineIniReader() { Close(); }
    LineIniReader(const LineIniReader&) = delete;
    LineIniReader& operator=(const LineIniReader&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Next line without its trailing line feed: 0, or -1 at end of file.
    int ReadLine(std::string& line);
    // Whole-file lookup with ":" redirection: 0 when the key line was met, -1 at end of file.
    int FindKey(const std::string& key, std::string& out);
    // Lookup inside "[section]"; no redirection.
    int FindKeyInSection(const std::string& section, const std::string& key, std::string& out);

private:
    int FindKey(const std::string& key, std::string& out, int depth);
    int ReadChar();
    int NextByte();
    bool Rewind();

    Files& files_;
    std::FILE* file_ = nullptr;
    // The file is read in blocks: a stream call per character costs a lock each time,
    // and every text lookup reads its file afresh.
    static constexpr std::size_t kBlockSize = 4096;
    unsigned char block_[kBlockSize] = {};
    std::size_t blockPos_ = 0;
    std::size_t blockEnd_ = 0;
};

}  // namespace trelwick
