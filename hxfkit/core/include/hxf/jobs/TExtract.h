// The unpack worker: takes the image named by FileName apart into the folder out_hxf
// beside it, publishing the path of every file it writes.
#pragma once

#include <string>
#include <vector>

#include "hxf/jobs/Outcome.h"
#include "hxf/jobs/TThread.h"
#include "sys/OutputFolder.h"

namespace hxf {

class EntryReader;
struct Entry;

class TExtract : public TThread {
public:
    std::string Status;
    std::string FileName;

    // The job is done (succeeded()) when every file was written and the image ended
    // cleanly (at its end marker or its end); stopped when the stop signal or Terminate
    // ended it early. An image that could not be opened is refused (in use, or none named)
    // or failed with the error; outcome().message() says why.

    // Unpacks into `folder` instead of out_hxf beside the image. A link there is followed:
    // the folder is the user's own choice. Links below it never are.
    void setOutputFolder(std::string folder) { m_chosenFolder = std::move(folder); }
    // Writes only the entries with these names (folder names, then the file name, decoded
    // as unpacking decodes them); the others are passed over. Set before the job starts.
    void setOnly(std::vector<std::vector<std::string>> names);
    // For each name given to setOnly: whether the image holds an entry of that name.
    const std::vector<bool>& found() const { return m_found; }

protected:
    void Execute() override;

private:
    void ExtractEntry(EntryReader& image, const Entry& entry, const std::string& outputFolder);
    void ShowStatus();
    void publish(std::string line);
    void fail(std::string line);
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
    std::vector<std::vector<std::string>> m_only;
    std::vector<bool> m_found;
    std::int64_t m_imageEnd = 0;
    sys::OutputFolder m_output;
    bool m_failed = false;  // a line has told of a file not written or an unclean end
};

}  // namespace hxf
