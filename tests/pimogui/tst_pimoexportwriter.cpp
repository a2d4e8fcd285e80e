#include "ExportFixture.h"
class TestPimoExportWriter : public QObject {
    Q_OBJECT
};
VRC_TEST_MAIN(TestPimoExportWriter)
#include "tst_pimoexportwriter.moc"
