#include "form1.h"

#include "captionclock.h"

#include <QTimer>

namespace vantrel {

void Form1::Timer1Timer()
{
    const QDateTime first = m_services.clock.now();
    const QDate second = m_services.clock.now().date();
    const QDateTime third = m_services.clock.now();
    // Timed from the moment the caption shows, so the next one shows the second after it.
    Timer1->start(msecsToNextTick(third));
    setWindowTitle(captionText(first, second, third, m_services.clock.locale()));
    takeOverTitleBar(); // in case the compositor left the title bar to the program only lately
}

} // namespace vantrel
