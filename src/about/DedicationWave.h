#pragma once

#include <QString>

// The dedication line of the about window, through which a letter of inverted
// case runs word by word, one letter a tick.
class DedicationWave
{
public:
    // The line before the first tick.
    static QString restingCaption();

    // One step of the wave; returns the caption it shows.
    QString tick();

    int segment() const { return m_segment; }
    int position() const { return m_position; }

private:
    int m_segment = 0;  // the word the wave runs through
    int m_position = 0; // letters of that word already passed
};
