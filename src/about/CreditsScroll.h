#pragma once

#include <QtGlobal>

// The credits of the about window, moving up through their viewport one pixel
// a tick and coming in again from the bottom once they have left at the top.
// Lengths are in twips.
class CreditsScroll
{
public:
    static constexpr qint32 Step = 15; // one pixel

    CreditsScroll(qint32 creditsHeight, qint32 viewportHeight);

    // One step, unless paused; returns where the credits' top edge now stands
    // inside the viewport.
    qint32 tick();
    qint32 top() const { return m_top; }

    bool paused() const { return m_paused; }
    void togglePause() { m_paused = !m_paused; }

private:
    qint32 m_creditsHeight;
    qint32 m_viewportHeight;
    qint32 m_position = 0;
    qint32 m_top = 0;
    bool m_paused = false;
};
