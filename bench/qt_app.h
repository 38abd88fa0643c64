// The one Qt application of a benchmark run, made on first need: a widget application on the
// offscreen platform unless another one is asked for, so that painting and widget workloads can
// run side by side in one run.
#pragma once

#include <QApplication>

namespace bench {

inline void ensureApplication()
{
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "palombra-bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace bench
