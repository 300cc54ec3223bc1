// Checks the test prefix's font set-up: the faces the window asks for, Tahoma and MS Sans Serif,
// must hold glyphs for the window's Chinese texts, or they show as boxes under wine. Exit
// status 0 when every face has every glyph; otherwise each missing one is named.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The caption and the open-failure box's text.
const wchar_t* const kText = L"HXF打包处理程序文件打开的失败";

int missingGlyphs(HDC dc, const wchar_t* face) {
    HFONT font =
        CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ old = SelectObject(dc, font);
    const std::wstring text(kText);
    std::vector<WORD> glyphs(text.size());
    // A character the selected font lacks gets 0xFFFF; font linking plays no part here.
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    wchar_t actual[LF_FACESIZE] = L"";
    GetTextFaceW(dc, LF_FACESIZE, actual);
    SelectObject(dc, old);
    DeleteObject(font);
    int missing = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (glyphs[i] == 0xFFFF) {
            std::printf("%ls (drawn with %ls) has no glyph for U+%04X\n", face, actual,
                        static_cast<unsigned>(text[i]));
            ++missing;
        }
    }
    return missing;
}

}  // namespace

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    int missing = 0;
    for (const wchar_t* face : {L"Tahoma", L"MS Sans Serif"}) {
        missing += missingGlyphs(dc, face);
    }
    DeleteDC(dc);
    if (missing == 0) {
        std::printf("Tahoma and MS Sans Serif draw the window's Chinese texts\n");
    }
    return missing == 0 ? 0 : 1;
}
