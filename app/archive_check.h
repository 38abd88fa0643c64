// The archive check of the command-line tool: every table of the archives, its memo file and its
// index files examined without changing anything, each fault told in one line. A damaged file is
// ordinary input here: the check reports it and goes on with the next.
//
// A table: present, a header whose record count fits the file's size, every field of every
// record readable. A memo file: every memo of every record (deleted ones included) a readable
// chain inside the file, no two chains and no chain and free range sharing a block. An index
// file: its one order named, keyed and conditioned as the archive defines it, its entries (walked
// as the index holds them, so the check ends whatever the files hold) in key order, each naming a
// distinct live record whose fields still give that key, and every live record with its entry.
#pragma once

#include <string>
#include <vector>

namespace app {

// At most this many faults are listed per file; a last line counts the others.
inline constexpr int kFaultsPerFile = 20;

// The faults of the archives in the working folder, empty when there are none.
std::vector<std::string> checkArchives();
// The faults of one table file and its memo file, whatever its structure; table is the path
// without extension.
std::vector<std::string> checkTableFile(const std::string& table);

}  // namespace app
