// The messages Qt and the libraries under its readers send, kept per thread: a decoder's
// warning belongs to the picture decoded on that thread, while other threads decode other
// pictures.
#pragma once

#include <string>
#include <vector>

namespace pictures {

// Collects, while it lives, the messages sent on the thread that made it. Installs the
// route (keepLibraryMessages).
class QtMessageCatch {
public:
    QtMessageCatch();
    ~QtMessageCatch();
    QtMessageCatch(const QtMessageCatch&) = delete;
    QtMessageCatch& operator=(const QtMessageCatch&) = delete;

    const std::vector<std::string>& messages() const { return m_messages; }

private:
    friend void keepCaught(const std::string& message);
    QtMessageCatch* m_outer;
    std::vector<std::string> m_messages;
};

}  // namespace pictures
