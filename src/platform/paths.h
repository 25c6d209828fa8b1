// Where the player's files are: the executable's directory, and the names
// of data files as game data spells them (Shift-JIS, backslashes, the case
// of a file system that ignores case).
#pragma once

#include <string>
#include <string_view>

namespace hv::platform {

// Records the path the player was started by, made absolute now (nullptr
// or "": forget it).  Not needed normally: argv[0] and the current
// directory are captured when the process starts.
void SetStartPath(const char* argv0);

// The directory of the start path with a trailing '/': argv[0] made
// absolute against the directory the process started in, or looked up in
// PATH when it has no '/', links not followed, so a link to the player
// placed in a game folder plays that game.  Without argv[0]: the directory
// of the running program's own file.
std::string ExecutableDirectory();

// The directory part of an absolute path, with its trailing '/'; "/" when
// the path has no other '/'.
std::string DirectoryOf(std::string_view path);

// Makes argv0 absolute against cwd (a directory), or looks it up in the
// PATH list when it holds no '/'; links are not followed.
std::string AbsoluteStartPath(std::string_view argv0, std::string_view cwd, std::string_view pathList);

// Tests: replaces the executable's directory (empty: back to the start path).
void SetExecutableDirectoryForTests(const std::string& dirWithSlash);

// The path of a data file named by game data: the CP932 name converted to
// UTF-8 with '\' as '/', relative to baseDir (empty = the current
// directory; a name starting with '/' stays absolute).  When that path does
// not exist, each component that does not exist is matched without regard
// to ASCII case among the entries of its directory.  Returns the converted
// path unchanged when nothing matches, so that opening it fails.
std::string ResolveDataPath(std::string_view baseDir, std::string_view nameCp932);

}  // namespace hv::platform
