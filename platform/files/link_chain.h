// Where a name leads: the file at the end of its chain of symbolic links, and whether two
// names lead to the same file. One rule for every writer (the file a save replaces) and
// every check that two names a user gave are one file.
#pragma once

#include <string>

// The name at the end of `path`'s chain of symbolic links, however deep (the path itself when
// it names no link): each relative link target is taken from the link's own folder, and the
// end may be a name with nothing there yet (a dangling link). "" and `why` set when the
// chain cannot be followed (a loop, an unreadable link, a name too long).
std::string FollowLinks(std::string path, std::string& why);

// Whether `a` and `b` lead to the same file: the same device and inode where both lead to
// a file that is there; where neither does yet, the same name at the ends of their link
// chains in the same folder (folders compared by device and inode, so that a folder named
// two ways is one).
bool SameFile(const std::string& a, const std::string& b);
