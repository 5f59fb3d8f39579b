#pragma once

// The system's own file calls, under the headers each platform keeps them in: OutputFile and
// RunFolder need descriptors, modes and locks that std::filesystem does not give.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <filesystem>

namespace velmora {

// For tests that play a file system at the moves of finished files into their places.
struct MoveCallsForTests {
    // Called before each move with the file's destination: an errno it returns fails that move as
    // the system would have, past every check made before. Null: none.
    int (*refusal)(const std::filesystem::path& destination) = nullptr;
    // A file system that cannot swap two names (as NFS).
    bool noExchange = false;
};
void SetMoveCallsForTests(const MoveCallsForTests& calls);

} // namespace velmora
