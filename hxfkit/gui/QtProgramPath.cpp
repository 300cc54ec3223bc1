/*
 * Converts the application's arguments and file path to UTF-8 standard strings and leaves the
 * choice between them to programPath().
 */
#include "QtProgramPath.h"

#include <QCoreApplication>
#include <QStringList>
#include <vector>

#include "ProgramPath.h"

namespace hxf {

std::string qtProgramPath() {
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments()) {
        arguments.push_back(argument.toStdString());
    }
    return programPath(arguments, QCoreApplication::applicationFilePath().toStdString());
}

}  // namespace hxf
