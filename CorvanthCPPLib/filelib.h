// File and path utilities: taking path names apart and building them as
// plain text (slash and backslash both separate components), opening files
// with prompting, reading whole files, searching paths, matching file-name
// patterns, and querying and changing the file system. Functions that
// expand a leading "~" say so; the others use the name exactly as given.
#ifndef CORVANTH_FILELIB_H
#define CORVANTH_FILELIB_H

#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "vector.h"

// The name without its extension (the text before the last dot that follows
// the last separator); the whole name when there is no such dot.
std::string getRoot(std::string filename);

// The extension with its dot, or "" when the name has none.
std::string getExtension(std::string filename);

// The directory part: the text before the last separator, "" when there is
// none, and "/" when the only separator starts the name.
std::string getHead(std::string filename);

// The last component: the text after the last separator.
std::string getTail(std::string filename);

// The name with ext supplied when it has no extension. A leading "*" on ext
// forces it, replacing any extension the name has. ext carries its own dot.
std::string defaultExtension(std::string filename, std::string ext);

// A leading "~" or "~user" becomes that home directory, and every backslash
// a slash. Raises "expandPathname: No such user" for an unknown user.
std::string expandPathname(std::string filename);

// "/" on this system.
std::string getDirectoryPathSeparator();

// ":" on this system.
std::string getSearchPathSeparator();

// Opens stream for reading on the expanded name, clearing its state first.
// False (with the fail flag set and the stream closed) when the file does not
// open; a directory does not count as a file that opened.
bool openFile(std::ifstream& stream, std::string filename);

// Opens stream for writing on the expanded name, creating the file or
// emptying it, after clearing the stream's state. False when that fails.
bool openFile(std::ofstream& stream, std::string filename);

// Writes prompt, reads a name from the standard input and opens it with
// openFile, asking again after "Unable to open that file.  Try again." until
// one opens; an empty prompt becomes "Input file: " after the first failure.
// Returns the name as typed. Raises an error when the input ends first.
std::string promptUserForFile(std::ifstream& stream, std::string prompt);

// The same for writing; the empty prompt becomes "Output file: ".
std::string promptUserForFile(std::ofstream& stream, std::string prompt);

// Replaces lines by the stream's remaining lines, split at newlines only
// (a carriage return stays at the end of its line). The stream ends failed.
void readEntireFile(std::istream& is, Vector<std::string>& lines);
void readEntireFile(std::istream& is, std::vector<std::string>& lines);

// Sets out to the exact bytes of the file named (not expanded) and returns
// true. Returns false and leaves out as it was when the name does not open,
// is a directory, or a read fails.
bool readEntireFile(std::string filename, std::string& out);

// The exact bytes of the file named (not expanded). Raises
// "readEntireFile: file not found or cannot be opened: " and the name when
// it cannot be read.
std::string readEntireFile(std::string filename);

// Tries dir + "/" + filename for each directory of path, in order, with
// openFile, and returns the first candidate that opened, as built (not
// expanded), leaving the stream open; "" when none opens. The directories
// are separated by ";" when path holds one, otherwise by ":"; empty ones
// are skipped.
std::string openOnPath(std::ifstream& stream, std::string path, std::string filename);

// The same for writing: the first directory in which the file can be
// created (or emptied) wins.
std::string openOnPath(std::ofstream& stream, std::string path, std::string filename);

// The name openOnPath would return for reading; leaves no file open.
std::string findOnPath(std::string path, std::string filename);

// True when the whole name matches the whole pattern. "*" matches any run
// of characters, "?" any one, "[abc]", "[a-z]" and "[^abc]" a set; every
// other character, the backslash included, stands for itself, and bytes
// compare as signed values. Raises "matchFilenamePattern: missing ]" when
// matching reaches an unclosed set with name characters left.
bool matchFilenamePattern(std::string filename, std::string pattern);

// True when the name's status can be read (links followed, so a dangling
// link gives false). Not expanded; never raises.
bool fileExists(std::string filename);

// True when the name (links followed) is a regular file. Not expanded.
bool isFile(std::string filename);

// True when the name (links followed) is a directory. Not expanded.
bool isDirectory(std::string filename);

// True when the name itself is a symbolic link. Not expanded.
bool isSymbolicLink(std::string filename);

// Changes the working directory to the expanded path; raises
// "setCurrentDirectory: " and the system's text when that fails.
void setCurrentDirectory(std::string path);

// The working directory; raises "getCurrentDirectory: " and the system's
// text when it cannot be read.
std::string getCurrentDirectory();

// Creates one directory (not expanded; one trailing "/" is ignored). An
// existing directory passes; other failures raise "createDirectory: " and
// the system's text.
void createDirectory(std::string path);

// Creates the expanded path and every missing folder on the way to it.
// Folders that exist pass; the first that cannot be created raises as
// createDirectory does. The empty path does nothing.
void createDirectoryPath(std::string path);

// Removes the expanded name. A failure is not reported.
void deleteFile(std::string filename);

// Renames the expanded oldname to the expanded newname. A failure is not
// reported.
void renameFile(std::string oldname, std::string newname);

// Replaces list by the entry names of the directory (not expanded; ""
// means the current one), without "." and "..", sorted by unsigned byte
// values. Raises "listDirectory: Can't open " and the path, leaving list as
// it was, when the directory cannot be opened.
void listDirectory(std::string path, std::vector<std::string>& list);
void listDirectory(std::string path, Vector<std::string>& list);

// Shows the back end's open-file dialog, titled "Open File" unless a title
// is given, starting at the expanded path ("" means the working directory),
// with filter passed to the back end unchanged. Returns the back end's reply
// unchanged: the path the user chose. Raises "expandPathname: No such user"
// before anything is sent, and "Java backend: " and the back end's text when
// it answers with an error.
std::string openFileDialog();
std::string openFileDialog(std::string title);
std::string openFileDialog(std::string title, std::string path, std::string filter);

// The same for the save-file dialog, titled "Save file" unless a title is
// given.
std::string saveFileDialog();
std::string saveFileDialog(std::string title);
std::string saveFileDialog(std::string title, std::string path, std::string filter);

#endif
