// Where an unpack keeps the files it replaces, so that no edit made in the output folder is
// lost: the folder .kept/STAMP in the output folder, STAMP the local time the job began
// ("YYYYMMDD-HHMMSS", then "-2", "-3", ... when a job made one in that second already),
// each file at its own path below it. A file is moved there before its replacement is
// written (a rename: it needs no room and cannot leave a half copy), and moved back when
// the replacement fails or is stopped, or dropped when the replacement holds the same
// bytes. The folder is made when the first file is set aside, and whatever holds nothing
// is removed again when the job ends. A .kept that appeared while the job ran (and was not
// made by it) is never kept into.
//
// While the file that replaces one set aside is written, .kept holds a small mark,
// STAMP.unfinished, naming its path. A job killed meanwhile leaves it behind: the next job
// reads it, says where the user's file is, and takes the file at that path (cut short)
// for none of the user's edits.
#pragma once

#include <string>
#include <vector>

#include "sys/OutputFolder.h"

namespace hxf {

class KeptFiles {
public:
    KeptFiles(sys::OutputFolder& output, std::string stamp);
    ~KeptFiles();
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

    // Moves the file at `parts` of the output folder into the stamp folder. Throws
    // sys::LinkInWay (.kept is a link) or sys::Error (.kept is no folder, no room, ...):
    // the file then stays where it is.
    void setAside(const std::vector<std::string>& parts);
    // Moves the file set aside back to its place, which must be free. Throws sys::Error:
    // it is kept then.
    void putBack(const std::vector<std::string>& parts);
    // Once the replacement at `parts` is written: true when its bytes differ from the file
    // set aside (or cannot be compared), which then stays kept; otherwise that is dropped.
    bool keepIfChanged(const std::vector<std::string>& parts);
    // In place of keepIfChanged, for a job that leaves the user's files as they are: when
    // the replacement at `parts` differs from the file set aside (or cannot be compared), the
    // replacement goes and the file set aside takes its place again (Left); when they hold the
    // same bytes, the one set aside is dropped (Same). Kept: the replacement could not go, and
    // the user's file stays kept. KeptInstead: the replacement went but the user's file could
    // not come back; it stays kept, and no file is at `parts`.
    enum Restored { Same, Left, Kept, KeptInstead };
    Restored leaveIfChanged(const std::vector<std::string>& parts);
    // The stamp folder's name, once a file was set aside.
    const std::string& stampName() const { return m_stampName; }

    // A mark an earlier job left: where the user's file is kept, and the path of the file
    // it was writing (below the output folder, '/' between names).
    struct Unfinished {
        std::string mark;   // its name in .kept
        std::string kept;   // the kept file's full path
        std::string place;  // the path it was writing
    };
    // Reads the marks in .kept, once, before the first file is set aside. A mark that
    // cannot be read is passed over.
    const std::vector<Unfinished>& readUnfinished();
    // Whether `place` is the path of an earlier job's mark: its file is none of the user's.
    bool isUnfinished(const std::string& place) const;
    // The file at `place` is written: the earlier marks that name it go.
    void doneWith(const std::string& place);
    // Every earlier mark goes (a whole unpack has written or passed over each path).
    void dropUnfinished();

    // Removes the folders made here that hold nothing; ends the keeping.
    void finish();

private:
    void openStampFolder();
    bool sameBytes(const std::vector<std::string>& parts);
    // Drops the file set aside at `parts`; false when it stays.
    bool dropKept(const std::vector<std::string>& parts);
    void writeMark(const std::vector<std::string>& parts);
    void removeMark();
    void removeEarlierMark(const Unfinished& mark);

    sys::OutputFolder& m_output;
    std::string m_stamp;
    std::string m_stampName;
    sys::OutputFolder m_root;  // .kept
    sys::OutputFolder m_stampFolder;
    bool m_open = false;
    bool m_madeRoot = false;
    bool m_rootWasThere = false;  // .kept was there when the job began
    std::vector<char> m_kept;
    std::vector<char> m_written;
    bool m_marked = false;  // this job's mark is in .kept
    std::vector<Unfinished> m_unfinished;
};

}  // namespace hxf
