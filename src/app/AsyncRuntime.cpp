/*
 * Empties the blocking pool and then the task pool, waiting in 10 ms slices so that events are
 * handled in between.
 */
#include "src/app/AsyncRuntime.h"

#include <QCoreApplication>

namespace parlora::app {

AsyncRuntime::~AsyncRuntime()
{
    for (QThreadPool *pool : { &m_blocking, &m_tasks }) {
        pool->clear();
        while (!pool->waitForDone(10))
            QCoreApplication::processEvents();
    }
}

} // namespace parlora::app
