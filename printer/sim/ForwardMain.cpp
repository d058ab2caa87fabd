// lx9forward HOST:PORT: the same as "lx9sim forward HOST:PORT", as a small program of
// its own for the spooler's port commands. Exit code 0 only when the printer took the
// whole document.
#include "Forward.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string host;
    int port = 0;
    if (argc != 2 || !lx9::ParseForwardTarget(argv[1], host, port)) {
        std::fprintf(stderr, "usage: lx9forward HOST:PORT   (sends standard input to that raw port as one document)\n");
        return 2;
    }
    return lx9::ForwardStdin(host, port);
}
