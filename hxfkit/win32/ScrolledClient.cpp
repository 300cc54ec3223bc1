#include "ScrolledClient.h"

#include <algorithm>

namespace hxf::win32 {

void ScrolledClient::setExtent(int width, int height, int line) {
    m_width = width;
    m_height = height;
    m_line = line;
    m_x = 0;
    m_y = 0;
}

void ScrolledClient::update() {
    // Showing or hiding one bar narrows or widens the client area, which may need the other.
    if (m_updating) {
        return;
    }
    m_updating = true;
    for (int pass = 0; pass < 3; ++pass) {
        RECT client{};
        ::GetClientRect(m_window, &client);
        const int width = static_cast<int>(client.right);
        const int height = static_cast<int>(client.bottom);
        const int x = std::clamp(m_x, 0, std::max(0, m_width - width));
        const int y = std::clamp(m_y, 0, std::max(0, m_height - height));
        scrollTo(x, y);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = m_width - 1;
        info.nPage = static_cast<UINT>(width);
        info.nPos = x;
        ::SetScrollInfo(m_window, SB_HORZ, &info, TRUE);
        info.nMax = m_height - 1;
        info.nPage = static_cast<UINT>(height);
        info.nPos = y;
        ::SetScrollInfo(m_window, SB_VERT, &info, TRUE);
        RECT after{};
        ::GetClientRect(m_window, &after);
        if (after.right == client.right && after.bottom == client.bottom) {
            break;
        }
    }
    m_updating = false;
}

void ScrolledClient::scroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ::GetScrollInfo(m_window, bar, &info);
    int position = info.nPos;
    switch (request) {
        case SB_LINEUP:
            position -= m_line;
            break;
        case SB_LINEDOWN:
            position += m_line;
            break;
        case SB_PAGEUP:
            position -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            position += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = 0;
            break;
        case SB_BOTTOM:
            position = info.nMax;
            break;
        default:
            return;
    }
    position = std::clamp(position, 0, std::max(0, info.nMax + 1 - static_cast<int>(info.nPage)));
    if (bar == SB_HORZ) {
        scrollTo(position, m_y);
    } else {
        scrollTo(m_x, position);
    }
    ::SetScrollPos(m_window, bar, position, TRUE);
}

void ScrolledClient::scrollTo(int x, int y) {
    if (x == m_x && y == m_y) {
        return;
    }
    ::ScrollWindowEx(m_window, m_x - x, m_y - y, nullptr, nullptr, nullptr, nullptr,
                     SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    m_x = x;
    m_y = y;
}

}  // namespace hxf::win32
