#include "TestMain.h"
class TestInputDialog : public QObject { Q_OBJECT };
VOXMIRA_TEST_MAIN(TestInputDialog)
#include "tst_inputdialog.moc"
