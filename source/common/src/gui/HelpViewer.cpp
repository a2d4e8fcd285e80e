#include "HelpViewer.h"

#include "Assistant.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHelpEngine>
#include <QHelpLink>
#include <QVBoxLayout>

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) { }

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (m_engine && name.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

HelpViewer::HelpViewer(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(tr("Help Viewer"));
    resize(405, 303);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

void HelpViewer::buildContents()
{
    auto* contents = new QWidget(this);
    contents->setObjectName(QStringLiteral("dockWidgetContents"));
    auto* layout = new QVBoxLayout(contents);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    helpBrowser = new HelpBrowser(contents);
    helpBrowser->setObjectName(QStringLiteral("helpBrowser"));
    layout->addWidget(helpBrowser);
    setWidget(contents);
}

HelpViewer::~HelpViewer()
{
    delete m_engine;
}

HelpBrowser* HelpViewer::browser() const
{
    if (!helpBrowser)
        const_cast<HelpViewer*>(this)->buildContents();
    return helpBrowser;
}

void HelpViewer::setVisible(bool visible)
{
    if (visible && !helpBrowser)
        buildContents();
    QDockWidget::setVisible(visible);
}

QUrl HelpViewer::source() const
{
    return helpBrowser ? helpBrowser->source() : QUrl();
}

void HelpViewer::display(QString ref)
{
    if (!helpBrowser)
        buildContents();
    if (!m_engine) {
        // The engine would create an empty collection where none is installed.
        const QString collection = Assistant::collectionFile();
        if (!QFile::exists(collection)) {
            if (!m_missingReported)
                warning(tr("The help collection %1 does not exist.")
                            .arg(QDir::toNativeSeparators(collection)));
            m_missingReported = true;
            return;
        }
        m_missingReported = false;
        m_engine = new QHelpEngine(collection);
        connect(m_engine, &QHelpEngineCore::warning, this, &HelpViewer::warning);
        if (!m_engine->setupData())
            warning(m_engine->error());
        helpBrowser->setHelpEngine(m_engine);
    }
    if (ref.isEmpty())
        return;
    QList<QHelpLink> links = m_engine->documentsForIdentifier(ref);
    if (links.isEmpty())
        links = m_engine->documentsForKeyword(ref);
    if (links.isEmpty())
        return;
    if (helpBrowser->source() != links.first().url)
        helpBrowser->setSource(links.first().url);
}

void HelpViewer::warning(QString msg)
{
    qWarning().noquote() << QStringLiteral("Help engine: %1").arg(msg);
}
