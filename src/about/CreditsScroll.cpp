#include "about/CreditsScroll.h"

CreditsScroll::CreditsScroll(qint32 creditsHeight, qint32 viewportHeight)
    : m_creditsHeight(creditsHeight)
    , m_viewportHeight(viewportHeight)
{}

qint32 CreditsScroll::tick()
{
    if (m_paused)
        return m_top;
    m_position -= Step;
    if (m_creditsHeight > -m_position) {
        m_top = m_position; // some of the text is still at or below the top edge
    } else {
        m_position = m_viewportHeight;
        m_top = m_position;
    }
    return m_top;
}
