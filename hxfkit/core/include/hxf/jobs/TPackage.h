// The repack worker: builds the image named by FileName from the folder in_hxf beside it,
// one entry per file in a depth-first walk ordered by NameLess, then the end marker, and
// fills in the header with the image's size and checksum. The image takes the target's
// place only when every file below in_hxf is in it, under a name no other file of it has,
// and there was at least one. The job is done (succeeded()) when the image was written and
// every file is in it whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hxf/jobs/TThread.h"
#include "hxf/names/NameHashes.h"
#include "sys/FolderListing.h"

namespace hxf {

class ImageWriter;

class TPackage : public TThread {
public:
    std::string Status;
    std::string FileName;

    // Packs the tree below `folder` instead of in_hxf beside the image. That folder is not
    // made: when it is missing, nothing is written.
    //
    // Otherwise the job first weighs out_hxf beside the image against in_hxf. A front end
    // that asks questions (FrontEnd::choose) is asked, before anything is written, which to
    // pack when out_hxf holds files newer than in_hxf's newest, whether to pack out_hxf when
    // in_hxf holds no file, and whether to write an image with no entries when neither
    // holds one; a cancel ends the job with text::kCancelled. Asked nothing, the job packs
    // in_hxf and says before "文件关闭" how many files of out_hxf are newer.
    void setSourceFolder(std::string folder) { m_chosenSource = std::move(folder); }

protected:
    void Execute() override;

private:
    Outcome pack(ImageWriter& image);
    Outcome finish(ImageWriter& image, const std::string& root);
    void AddFolder(ImageWriter& image, const std::string& folder);
    void addFile(ImageWriter& image, const std::string& path, bool isRegular);
    std::optional<std::string> earlierFileStoredAs(ImageWriter& image, const std::string& stored,
                                                   const std::string& path) const;
    void publishNothingToPack(const std::string& root, bool oldImageKept);
    void ShowStatus();
    void publish(std::string line);
    void fail(std::string line);
    void checkTerminated() const;
    void reportProgress(std::int64_t done) const;

    // Settles which folder to pack (see setSourceFolder); false when the user cancelled.
    bool chooseSource();
    std::string sourceFolder() const;
    std::string unpackedFolder() const;
    // The command that packs out_hxf into the target, as the lines show it.
    std::string packUnpackedCommand() const;

    std::string m_target;
    std::string m_chosenSource;
    std::size_t m_rootLength = 0;
    bool m_targetExisted = false;
    bool m_packingInHxf = false;      // no folder was named or chosen
    std::int64_t m_newestPacked = 0;  // the last change of the newest file packed
    sys::VisitedFolders m_visited;
    std::int64_t m_dataDone = 0;
    std::int64_t m_dataTotal = 0;
    std::uint64_t m_entries = 0;
    NameHashes m_storedNames;    // of the entries written, each at its offset in the image
    bool m_filesFailed = false;  // a file or folder is missing from the image
    bool m_filesShrank = false;  // a file is in the image with fewer bytes than it had
};

}  // namespace hxf
