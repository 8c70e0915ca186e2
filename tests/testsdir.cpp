/*
 * Returns the source folder path fixed by TESTS_DIR at build time.
 */
#include "testsdir.h"

QString TestsDir()
{
    return QStringLiteral(TESTS_DIR);
}
