#include "LogMemo.h"

#include <richedit.h>

#include <algorithm>
#include <string_view>

#include "LineBreaks.h"
#include "sys/windows/Win32.h"

namespace hxf::win32 {

namespace {

CHARRANGE selectionOf(HWND edit) {
    CHARRANGE range{};
    ::SendMessageW(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    return range;
}

void select(HWND edit, CHARRANGE range) {
    ::SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

// Long lines wrap where every form of the log wraps them (LineBreaks.h), not where the rich
// edit's own classes of characters meet (at the '.' inside "简体中文.lng").
int CALLBACK wrapWhereTheLogDoes(LPWSTR text, int current, int length, int code) {
    const std::wstring_view view(text, static_cast<std::size_t>(std::max(length, 0)));
    const auto at = static_cast<std::size_t>(std::clamp(current, 0, std::max(length, 0)));
    switch (code) {
        case WB_ISDELIMITER:
            return at < view.size() && (view[at] == L' ' || view[at] == L'\t') ? TRUE : FALSE;
        case WB_CLASSIFY: {
            if (at >= view.size()) {
                return 0;
            }
            if (view[at] == L' ' || view[at] == L'\t') {
                return WBF_ISWHITE | WBF_BREAKLINE;
            }
            // One class for every other character: breaks come only from the flags.
            const wchar_t next = at + 1 < view.size() ? view[at + 1] : L' ';
            return mayBreakBetween(static_cast<char16_t>(view[at]), static_cast<char16_t>(next))
                       ? WBF_BREAKAFTER
                       : 0;
        }
        case WB_LEFT:
        case WB_LEFTBREAK:
        case WB_MOVEWORDLEFT:
            return static_cast<int>(breakLeftOf(view, at));
        default:
            return static_cast<int>(breakRightOf(view, at));
    }
}

// The whole text, paragraphs ended by '\r' as the control keeps them.
std::wstring textOf(HWND edit) {
    GETTEXTLENGTHEX length{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT count =
        ::SendMessageW(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    std::wstring text(static_cast<std::size_t>(count) + 1, L'\0');
    GETTEXTEX get{};
    get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    get.flags = GT_DEFAULT;
    get.codepage = 1200;  // UTF-16
    const LRESULT copied = ::SendMessageW(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                          reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// Keeps what the user sees while the text changes above it: the selection moved by the
// characters added before it, the view where it was, and no redraw in between.
class KeptView {
public:
    KeptView(HWND edit, LONG added) : m_edit(edit), m_added(added) {
        ::SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
        m_selection = selectionOf(edit);
        ::SendMessageW(edit, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&m_scroll));
    }
    ~KeptView() {
        select(m_edit, {m_selection.cpMin + m_added, m_selection.cpMax + m_added});
        ::SendMessageW(m_edit, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&m_scroll));
        ::SendMessageW(m_edit, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(m_edit, nullptr, TRUE);
    }
    KeptView(const KeptView&) = delete;
    KeptView& operator=(const KeptView&) = delete;

private:
    HWND m_edit;
    LONG m_added;
    CHARRANGE m_selection{};
    POINT m_scroll{};
};

}  // namespace

LogMemo::LogMemo(HWND richEdit) : m_hwnd(richEdit) {
    // The control holds 32767 characters unless told otherwise; the log grows as long as the
    // program runs.
    ::SendMessageW(m_hwnd, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    ::SendMessageW(m_hwnd, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(wrapWhereTheLogDoes));
}

void LogMemo::insertLine(const std::string& line, bool failure) {
    const std::wstring text = sys::win::wide(line) + L'\r';
    const LONG length = static_cast<LONG>(text.size());
    const KeptView kept(m_hwnd, length);
    select(m_hwnd, {0, 0});
    ::SendMessageW(m_hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    select(m_hwnd, {0, length});
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.dwEffects = failure ? 0 : CFE_AUTOCOLOR;
    format.crTextColor = failure ? kFailureColour : 0;
    ::SendMessageW(m_hwnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

namespace {

// Calls `each` with the first and the end position of every paragraph of `text`, top first,
// without the empty one after the last paragraph mark.
void forEachParagraph(const std::wstring& text,
                      const std::function<void(std::size_t first, std::size_t end)>& each) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        each(start, end);
        start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
    }
}

}  // namespace

void LogMemo::forEachLine(const std::function<void(const std::string& line)>& each) const {
    const std::wstring text = textOf(m_hwnd);
    forEachParagraph(text, [&](std::size_t first, std::size_t end) {
        each(sys::win::utf8(text.substr(first, end - first)));
    });
}

void LogMemo::forEachLine(
    const std::function<void(const std::string& line, bool failure)>& each) const {
    const std::wstring text = textOf(m_hwnd);
    // The colour is read through the selection, which is put back as the user left it.
    const KeptView kept(m_hwnd, 0);
    forEachParagraph(text, [&](std::size_t first, std::size_t end) {
        each(sys::win::utf8(text.substr(first, end - first)),
             inFailureColour(static_cast<LONG>(first), static_cast<LONG>(end)));
    });
}

bool LogMemo::inFailureColour(LONG first, LONG end) const {
    if (first == end) {
        return false;
    }
    select(m_hwnd, {first, end});
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    ::SendMessageW(m_hwnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return (format.dwMask & CFM_COLOR) != 0 && (format.dwEffects & CFE_AUTOCOLOR) == 0 &&
           format.crTextColor == kFailureColour;
}

}  // namespace hxf::win32
