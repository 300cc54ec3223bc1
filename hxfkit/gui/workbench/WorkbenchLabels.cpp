#include "WorkbenchLabels.h"

#include <QLocale>
#include <QStringList>

namespace hxf::gui {

workbench::Language uiLanguage() {
    const QStringList languages = QLocale::system().uiLanguages();
    return !languages.isEmpty() && languages.front().startsWith(QLatin1String("zh"))
               ? workbench::Language::Chinese
               : workbench::Language::English;
}

namespace {

WorkbenchLabels english() {
    WorkbenchLabels l;
    l.emptyTitle = QStringLiteral("Workbench - hxfkit");
    l.fileMenu = QStringLiteral("&File");
    l.openAction = QStringLiteral("&Open...");
    l.reloadAction = QStringLiteral("&Reload");
    l.closeAction = QStringLiteral("&Close");
    l.editMenu = QStringLiteral("&Edit");
    l.findAction = QStringLiteral("&Find...");
    l.nameColumn = QStringLiteral("Name");
    l.sizeColumn = QStringLiteral("Size");
    l.kindColumn = QStringLiteral("Kind");
    l.markColumn = QStringLiteral("Unpack");
    l.storedName = QStringLiteral("Stored name");
    l.storedBytes = QStringLiteral("Stored bytes");
    l.dataLength = QStringLiteral("Data length");
    l.offset = QStringLiteral("Offset");
    l.kind = QStringLiteral("Kind");
    l.folder = QStringLiteral("Folder");
    l.entries = QStringLiteral("Entries");
    l.reload = QStringLiteral("Reload");
    l.findPlaceholder = QStringLiteral("Find a name (Enter: next, Shift+Enter: previous)");
    l.notFound = QStringLiteral("No entry's name holds \"%1\"");
    l.reading = QStringLiteral("Reading %1: %2 entries");
    l.entriesRead = QStringLiteral("%1: %2 entries");
    l.passed = QStringLiteral("passed");
    l.warned = QStringLiteral("warning");
    l.failed = QStringLiteral("FAILED");
    l.notRun = QStringLiteral("not run");
    l.replaces = QStringLiteral("written over entry %1");
    l.replacedBy = QStringLiteral("replaced by entry %1");
    l.refused = QStringLiteral("refused");
    l.skippedOnWindows = QStringLiteral("skipped on Windows");
    l.cannotCreate = QStringLiteral("cannot be created");
    l.openDialogTitle = QStringLiteral("Open an HXF image");
    l.imageFilter = QStringLiteral("HXF images (*.hxf);;All files (*)");
    l.textUndecoded = QStringLiteral("(neither GBK nor UTF-8: shown escaped)");
    return l;
}

WorkbenchLabels chinese() {
    WorkbenchLabels l;
    l.emptyTitle = QStringLiteral("工作台 - hxfkit");
    l.fileMenu = QStringLiteral("文件(&F)");
    l.openAction = QStringLiteral("打开(&O)...");
    l.reloadAction = QStringLiteral("重新载入(&R)");
    l.closeAction = QStringLiteral("关闭(&C)");
    l.editMenu = QStringLiteral("编辑(&E)");
    l.findAction = QStringLiteral("查找(&F)...");
    l.nameColumn = QStringLiteral("名称");
    l.sizeColumn = QStringLiteral("大小");
    l.kindColumn = QStringLiteral("类型");
    l.markColumn = QStringLiteral("解包");
    l.storedName = QStringLiteral("存储的名称");
    l.storedBytes = QStringLiteral("存储的字节");
    l.dataLength = QStringLiteral("数据长度");
    l.offset = QStringLiteral("偏移");
    l.kind = QStringLiteral("类型");
    l.folder = QStringLiteral("文件夹");
    l.entries = QStringLiteral("条目");
    l.reload = QStringLiteral("重新载入");
    l.findPlaceholder = QStringLiteral("查找名称（回车：下一个，Shift+回车：上一个）");
    l.notFound = QStringLiteral("没有名称包含“%1”的条目");
    l.reading = QStringLiteral("正在读取 %1：%2 个条目");
    l.entriesRead = QStringLiteral("%1：%2 个条目");
    l.passed = QStringLiteral("通过");
    l.warned = QStringLiteral("警告");
    l.failed = QStringLiteral("失败");
    l.notRun = QStringLiteral("未运行");
    l.replaces = QStringLiteral("覆盖条目 %1");
    l.replacedBy = QStringLiteral("被条目 %1 替换");
    l.refused = QStringLiteral("被拒绝");
    l.skippedOnWindows = QStringLiteral("在 Windows 上跳过");
    l.cannotCreate = QStringLiteral("无法创建");
    l.openDialogTitle = QStringLiteral("打开 HXF 映像");
    l.imageFilter = QStringLiteral("HXF 映像 (*.hxf);;所有文件 (*)");
    l.textUndecoded = QStringLiteral("（既非 GBK 也非 UTF-8：以转义显示）");
    return l;
}

}  // namespace

const WorkbenchLabels& labelsFor(workbench::Language language) {
    static const WorkbenchLabels kEnglish = english();
    static const WorkbenchLabels kChinese = chinese();
    return language == workbench::Language::Chinese ? kChinese : kEnglish;
}

}  // namespace hxf::gui
