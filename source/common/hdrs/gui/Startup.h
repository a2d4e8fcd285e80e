#pragma once

class QApplication;
class QTranslator;
class QString;

// Lets the heap grow in large steps backed by transparent huge pages where
// the system offers them (Linux with glibc; elsewhere nothing). Main calls it
// first, before the application object exists.
void prepareStartupHeap();

// The program draws nothing with OpenGL, yet under X the first window would
// load the system's OpenGL libraries (a large part of the first window's
// start-up). Main calls skipOpenGlSetup() before the application object
// exists and settleOpenGlSetup() right after: the windows are then made
// without OpenGL, and the environment is as it was for everything else
// (programs started from here). A value the user set is kept.
void skipOpenGlSetup();
void settleOpenGlSetup();

// Fills the mode flags and start-up values from the arguments (index 1 on).
// False when the usage box was shown and the program must end.
bool parseCommandLine(int argc, char** argv);

// The rich-text usage box text.
QString usageText();

// Sets the single-instance flag from the instance counter; warns when another
// process of the program runs.
void checkIfSingleInstance();

// Chooses the language, sets the default locale and installs the translation
// files that load.
void installTranslations(QTranslator* system, QTranslator* application);

// Applies the built-in style sheet unless the application already has one.
void installStyleSheet(QApplication* app);

// Everything main does once the application object exists: settings, command
// line, translations, style sheet, single-instance guard, logging, global
// models, the batch or window branch and the shutdown block. Returns the exit
// code.
int runApplication(int argc, char** argv);
