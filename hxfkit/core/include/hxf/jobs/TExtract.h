// The unpack worker: takes the image named by FileName apart into the folder out_hxf
// beside it, publishing the path of every file it writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hxf/base/Outcome.h"
#include "hxf/jobs/TThread.h"
#include "sys/OutputFolder.h"
#include "sys/PathSyntax.h"

namespace hxf {

class EntryReader;
class KeptFiles;
class UnpackedNames;
struct Entry;

class TExtract : public TThread {
public:
    TExtract();
    ~TExtract() override;

    std::string Status;
    std::string FileName;

    // The job is done (succeeded()) when every file was written and the image ended
    // cleanly (at its end marker or its end); stopped when the stop signal or Terminate
    // ended it early. An image that could not be opened is refused (in use, or none named)
    // or failed with the error; outcome().message() says why.
    //
    // A file that was in the output folder before the job began and that an entry replaces
    // with other bytes is kept in the output folder's .kept/YYYYMMDD-HHMMSS[-N]/ (KeptFiles);
    // the file that is the image itself is never written over. Before "解包完成" the job
    // says how many files it wrote, failed, skipped and kept, and a whole unpack how many
    // files in the output folder the image does not hold.
    //
    // A front end that asks questions (FrontEnd::choose) is asked before a whole unpack
    // writes anything, when files the image holds are in the output folder already, what
    // becomes of those whose bytes differ: kept as above, left as they are (each such entry
    // skipped with text::modifiedLeft), or nothing written at all (text::kCancelled).

    // Unpacks into `folder` instead of out_hxf beside the image. A link there is followed:
    // the folder is the user's own choice. Links below it never are.
    void setOutputFolder(std::string folder) { m_chosenFolder = std::move(folder); }
    // Writes only the entries with these names (folder names, then the file name, decoded
    // as unpacking decodes them); the others are passed over. Set before the job starts.
    // Such an extract ends with its own count line (text::extractCounts), with no "解包完成"
    // and no end-marker line unless the image does not end cleanly.
    void setOnly(std::vector<std::vector<std::string>> names);
    // For each name given to setOnly: whether the image holds an entry of that name.
    const std::vector<bool>& found() const { return m_found; }
    // Whether file names follow the Windows rules (sys::fileNamesAreWindows() unless set):
    // then an entry whose name Windows cannot take as a file name is skipped with a line of
    // its own, and paths that differ only in ASCII case are one file.
    void setWindowsNames(bool windows) { m_windowsNames = windows; }

protected:
    void Execute() override;

private:
    void ExtractEntry(EntryReader& image, const Entry& entry, const std::string& outputFolder);
    // Copies the entry's data into `out`, made for it at `fullPath`; `setAside`: the file
    // there before was set aside. False when the file could not be written.
    bool writeData(EntryReader& image, const Entry& entry, sys::File& out,
                   const std::string& fullPath, bool setAside);
    // After its replacement failed: the file set aside goes back to its place (or, when it
    // cannot, stays kept and a line says where).
    void putBack(const Entry& entry, const std::string& fullPath);
    std::string keptPath(const std::string& fullPath) const;
    void ShowStatus();
    void publish(std::string line);
    void fail(std::string line);
    // A line about an entry whose file was not written, or not as a whole.
    void failEntry(std::string line);
    // A line about an entry that was passed over: a refused name, a link in its way, the image.
    void skipEntry(std::string line);
    // Asks what becomes of the files there (see above); false when the user cancelled.
    bool chooseForFilesThere(const sys::File& image, const std::string& outputFolder);
    // The entries whose regular file is in `outputFolder` already; a pass over the names alone.
    std::uint64_t countFilesThere(const sys::File& image, const std::string& outputFolder);
    // True when some entry is wanted; a pass over the names alone.
    bool anyWanted(const sys::File& image);
    // The line that counts the files of the output folder that the image does not hold.
    void reportFilesNotInImage(const std::string& outputFolder);
    // Opens the image into `image`; otherwise says why it cannot be unpacked.
    Outcome openImage(sys::File& image);
    void checkHeader(const sys::File& image);
    void unpackInto(const sys::File& image, const std::string& outputFolder);
    bool stopRequested() const;
    // Publishes that the job was stopped (with the stop signals held off) and ends it:
    // throws Stopped.
    [[noreturn]] void stop(const std::string& line);

    std::string outputFolderPath() const;
    // False when only some entries are wanted and this is not one of them.
    bool wanted(const std::vector<std::string>& parts);

    std::string m_imagePath;
    std::string m_chosenFolder;
    bool m_filtered = false;
    bool m_windowsNames = sys::fileNamesAreWindows();
    std::vector<std::vector<std::string>> m_only;
    std::vector<bool> m_found;
    std::int64_t m_imageEnd = 0;
    sys::OutputFolder m_output;
    bool m_failed = false;        // a line has told of a file not written or an unclean end
    bool m_leaveChanged = false;  // the user's changed files stay as they are
    sys::FileId m_imageId;
    std::string m_outputFolder;
    // The paths this job met and wrote, and the files it set aside: for one run.
    std::unique_ptr<UnpackedNames> m_names;
    std::unique_ptr<KeptFiles> m_kept;
    struct Counts {
        std::uint64_t written = 0;
        std::uint64_t failed = 0;
        std::uint64_t skipped = 0;
        std::uint64_t kept = 0;
    };
    Counts m_counts;
};

}  // namespace hxf
