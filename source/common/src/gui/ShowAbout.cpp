#include "ShowAbout.h"

#include "Globals.h"
#include "Helpers.h"
#include "MatlabManager.h"

#include <QDesktopServices>
#include <QIcon>
#include <QUrl>

ShowAbout::ShowAbout(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowTitle(tr("About %1").arg(getApplicationName()));

    pbIcon1->setIcon(QIcon(getImagePath(QStringLiteral("about1.ico"))));
    if (!webAddress().isEmpty())
        pbIcon1->setToolTip(tr("Browse web site %1").arg(webAddress()));

    lCompanyName->setText(QStringLiteral("<b>%1</b>").arg(getCompanyName().toHtmlEscaped()));
    lProductName->setText(getApplicationName().toHtmlEscaped());
    lProductVersion->setText(tr("Version %1").arg(getApplicationVersion()).toHtmlEscaped());

    const MatlabManager* matlab = MatlabManager::instance();
    lKorlamVersion->setText(
        tr("%1 Version %2 (%3)")
            .arg(QStringLiteral("Korlam"), matlab->libraryVersion(), matlab->runtimeVersion())
            .toHtmlEscaped());
    // The Qt library the program runs on, with no licence claim.
    lQtVersion->setText(
        tr("%1 Version %2")
            .arg(QStringLiteral("Qt") + QChar(0x00AE), QString::fromLatin1(qVersion()))
            .toHtmlEscaped());

    lTrademark1->setText(QString());
    lTrademark2->setText(QString());
    lTrademark1->setVisible(!lTrademark1->text().isEmpty());
    lTrademark2->setVisible(!lTrademark2->text().isEmpty());
    lKorlamVersion->setVisible(ModeFlags::matlab);

    adjustSize();
    setFixedSize(size());
}

QString ShowAbout::webAddress()
{
    return QString();
}

void ShowAbout::on_pbOk_clicked()
{
    close();
}

void ShowAbout::on_pbIcon1_clicked()
{
    if (!webAddress().isEmpty())
        QDesktopServices::openUrl(QUrl(webAddress()));
}
