// The workbench window's own labels, in English and Simplified Chinese, in one place; the
// model's texts (verdict, kinds, checks) come from hxf/workbench/WorkbenchText.h.
#pragma once

#include <QString>

#include "hxf/image/ImageVerification.h"
#include "hxf/workbench/OpenImage.h"

namespace hxf::gui {

// Chinese when the system's first UI language is Chinese (zh, zh-CN, zh-Hans-CN, ...).
workbench::Language uiLanguage();

struct WorkbenchLabels {
    QString emptyTitle;
    QString fileMenu, openAction, reloadAction, closeAction;
    QString editMenu, findAction;
    QString nameColumn, sizeColumn, kindColumn, markColumn;
    QString storedName, storedBytes, dataLength, offset, kind;
    QString folder, entries;
    QString reload;
    QString findPlaceholder, notFound;
    QString reading, entriesRead;  // "%1": the image's file name; "%2": the entries
    QString passed, warned, failed, notRun;
    QString replaces, replacedBy, refused, skippedOnWindows, cannotCreate;
    QString openDialogTitle, imageFilter;
    QString textUndecoded;
};

const WorkbenchLabels& labelsFor(workbench::Language language);

}  // namespace hxf::gui
