#pragma once

#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QObject;
class QTabWidget;
class QTableWidget;
class QWidget;
struct SCompCap;
struct SCompComp;
struct SGlobalModel;

// Pad picture of the pin pages: the package pin a pin-setting widget stands
// for (-1 for none), where a pin lies on the picture ((-1, -1) for none), and
// a walk of a marker over every pin, which returns when the walk is done.
int getPadPinNumber(const QString& padImage, QString widgetName);
QPoint getPadPinPosition(const QString& padImage, int pin);
void animatePadPins(const QString& padImage, QWidget* picture, QWidget* marker);

// The pause after each pin of the walk; by default sleep_msecs. An empty
// function restores the default.
using PadPinWait = std::function<void(unsigned long msecs)>;
void setPadPinWait(PadPinWait wait);

// Tab pages that come and go. A hidden page is taken out of its tab widget and
// comes back at the place its "myOriginalTabIndex" property gives.
QTabWidget* findParentTabWidget(QObject* object);
int getTabPageIndex(QTabWidget* tabWidget, QWidget* page);
void showTabPage(QWidget* page, const QString& title, bool show);

// Labels, pictures and buttons.
QLabel* createOverlayGroupBoxTitle(QGroupBox* box, const QString& title);
void setFadedPixmap(QLabel* label, const QString& imageName);
// The button's icon is the HTML rendered at its natural size; with a text
// width above 0 its lines wrap at that width.
void setButtonHtmlIcon(QAbstractButton* button, const QString& html, int textWidth = 0);

// Re-announces the modified flag of the current device model, so that every
// widget bound to it refreshes.
void notifyCurrentModelModified();

// The PMBus address of every ADDR0/ADDR1 strap pair; addresses the slave scan
// does not probe are marked reserved and show the note widget. The map's cell
// of row r and column c is c * rows + r; a missing cell is address 0.
void fillPmBusAddressTable(QTableWidget* table, QWidget* reservedNote,
    const QStringList& addr0Labels, const QStringList& addr1Labels,
    const QMap<int, int>& addresses);

// Ask for a target ("*" for all others) and copy one capacitor set or one
// compensator to it through the values' setters.
void copyFromCapacitor(QWidget* parent, int from, QList<SCompCap*>& capacitors);
void copyFromCompensator(QWidget* parent, int from, QList<SCompComp*>& compensators);

// Fills the placeholders of a SIMPLIS template with the record's parameter
// and OTP values and writes the result as the simulator's include file.
void generateSimplisModel(QWidget* parent, SGlobalModel* models);

// The help folder's files matching a document pattern ("UserGuide%1.pdf"),
// with "*" for %1.
QStringList listHelpDocuments(const QString& pattern);

// Opens the edition of a help document that fits the current device model
// best; with open parameters holding "search", starts the PDF reader at it.
void doShowDocument(QWidget* parent, QString title, QString pattern, QString openParameters);

// Outside programs the helpers hand over to. Either empty member means the
// desktop's handler (QDesktopServices::openUrl) or QProcess::startDetached.
struct ExternalLauncher {
    std::function<bool(const QUrl& url)> openUrl;
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
};

// Installs the launcher the helpers use and returns the previous one.
ExternalLauncher setExternalLauncher(const ExternalLauncher& launcher);
bool launchUrl(const QUrl& url);
bool launchDetached(const QString& program, const QStringList& arguments);
