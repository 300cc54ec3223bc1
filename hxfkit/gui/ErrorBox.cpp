#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "ProgramPath.h"

namespace hxf {

QString errorBoxText(const std::string& message) {
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return QString::fromStdString(text);
}

QString applicationTitle(const QString& programPath) {
    QString name = programPath.mid(programPath.lastIndexOf(QLatin1Char('/')) + 1);
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size()
                                                     : name.indexOf(QLatin1Char('.')));
    return name.left(1) + name.mid(1).toLower();
}

void showErrorBox(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(programPath()), errorBoxText(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void runGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& error) {
        showErrorBox(error.what());
    } catch (...) {
        showErrorBox(std::string());
    }
}

}  // namespace hxf
