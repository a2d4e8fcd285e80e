#include "MyApplication.h"
#include "Startup.h"

#include <QtGlobal>

int main(int argc, char* argv[])
{
    prepareStartupHeap();
    skipOpenGlSetup();

    // Fixed hash seed, before the application object exists.
    qputenv("QT_HASH_SEED", "0");

    // Lives until the process ends.
    myApplication = new MyApplication(argc, argv);
    settleOpenGlSetup();

    return runApplication(argc, argv);
}
