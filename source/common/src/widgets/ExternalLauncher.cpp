#include "Util.h"

#include <QDesktopServices>
#include <QProcess>

namespace {

ExternalLauncher& installedLauncher()
{
    static ExternalLauncher launcher;
    return launcher;
}

} // namespace

ExternalLauncher setExternalLauncher(const ExternalLauncher& launcher)
{
    ExternalLauncher previous = installedLauncher();
    installedLauncher() = launcher;
    return previous;
}

bool launchUrl(const QUrl& url)
{
    const ExternalLauncher& launcher = installedLauncher();
    return launcher.openUrl ? launcher.openUrl(url) : QDesktopServices::openUrl(url);
}

bool launchDetached(const QString& program, const QStringList& arguments)
{
    const ExternalLauncher& launcher = installedLauncher();
    return launcher.startDetached ? launcher.startDetached(program, arguments)
                                  : QProcess::startDetached(program, arguments);
}
