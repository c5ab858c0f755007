// A fresh, empty folder under $TMPDIR (or /tmp) for the life of the object;
// it is removed with everything in it when the object goes, a static one when
// the process exits. The path is canonical, so it
// compares equal to what the system reports for the folder (a working
// directory, say).
#ifndef CORVANTH_TESTS_SCRATCH_FOLDER_H
#define CORVANTH_TESTS_SCRATCH_FOLDER_H

#include <string>

class ScratchFolder {
public:
    // prefix starts the folder's name; raises std::runtime_error when the
    // folder can't be made.
    explicit ScratchFolder(const std::string& prefix = "corvanth");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return folder; }

    // The path of name inside the folder.
    std::string file(const std::string& name) const;

    // Writes content, byte for byte, to name inside the folder and returns
    // its path.
    std::string write(const std::string& name, const std::string& content) const;

    // The whole content of a file; "" when it can't be read.
    static std::string read(const std::string& path);

private:
    std::string folder;
};

#endif
