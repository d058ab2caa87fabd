/*
 * Reads a settings text file through a 4096-byte block, turning CR LF into LF and cutting lines at
 * 255 characters. Lookups read forward from the current position, so two lookups on one open
 * reader do not each start at the top; only a ":" redirection rewinds.
 */
#include "base/LineIniReader.h"

#include "platform/Files.h"

namespace trelwick {

bool LineIniReader::Open(const std::string& path) {
    Close();
    file_ = files_.OpenRead(path);
    return file_ != nullptr;
}

void LineIniReader::Close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    blockPos_ = blockEnd_ = 0;
}

int LineIniReader::NextByte() {
    // Refills only once every buffered byte is used; a read that brings zero bytes means end of
    // file.
    if (blockPos_ == blockEnd_) {
        blockPos_ = 0;
        blockEnd_ = file_ ? std::fread(block_, 1, kBlockSize, file_) : 0;
        if (blockEnd_ == 0) return EOF;
    }
    return block_[blockPos_++];
}

bool LineIniReader::Rewind() {
    // The buffered bytes belong to the old position, so they are dropped before seeking.
    blockPos_ = blockEnd_ = 0;
    return file_ && std::fseek(file_, 0, SEEK_SET) == 0;
}

// Reads as a text-mode stream does on Windows: CR LF arrives as LF.
int LineIniReader::ReadChar() {
    const int c = NextByte();
    if (c == '\r') {
        const int next = NextByte();
        if (next == '\n') return '\n';
        if (next != EOF) --blockPos_;  // just read from the block, so still in it
    }
    return c;
}

int LineIniReader::ReadLine(std::string& line) {
    line.clear();
    if (!file_) return -1;
    // Like a 256-byte line buffer: up to 255 characters, or through the line feed.
    while (line.size() < kLineRoom - 1) {
        const int c = ReadChar();
        if (c == EOF) break;
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    // Only a read that got nothing is end of file; a bare line feed gives an empty line and 0.
    if (line.empty()) return -1;
    if (line.back() == '\n') line.pop_back();
    return 0;
}

int LineIniReader::FindKey(const std::string& key, std::string& out) { return FindKey(key, out, 0); }

int LineIniReader::FindKey(const std::string& key, std::string& out, int depth) {
    std::string line;
    while (ReadLine(line) == 0) {
        // Key "AB" matches "AB=1" and "AB:CD" but not "ABC=1" or a bare "AB", since the character
        // right after the key must be "=" or ":".
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0) continue;
        const char next = line[key.size()];
        if (next == '=') {
            out.assign(line, key.size() + 1);
            return 0;
        }
        if (next == ':') {
            if (depth < kMaxRedirections && Rewind()) {
                // For "AB:CD" the search restarts at the top for key CD; after eight hops, or a
                // failed rewind, out keeps what it held.
                FindKey(line.substr(key.size() + 1), out, depth + 1);
            }
            return 0;  // found or not, the redirection answers the lookup
        }
    }
    return -1;
}

int LineIniReader::FindKeyInSection(const std::string& section, const std::string& key,
                                    std::string& out) {
    const std::string header = "[" + section + "]";
    bool inSection = false;
    std::string line;
    while (ReadLine(line) == 0) {
        if (!line.empty() && line[0] == '[') {
            // Any line starting with "[" ends the current section; only an exact match, case and
            // spaces included, opens the wanted one.
            inSection = line == header;
            continue;
        }
        if (inSection && line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
            line[key.size()] == '=') {
            out.assign(line, key.size() + 1);
            return 0;
        }
    }
    return -1;
}

}  // namespace trelwick
