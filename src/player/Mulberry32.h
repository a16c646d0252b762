#pragma once

#include <QtGlobal>

// The mulberry32 pseudo-random generator: a 32-bit state, numbers in [0, 1).
// Seeded the same, it gives the same numbers as every other player using it.
class Mulberry32
{
public:
    // The seed is taken modulo 2^32 (a negative seed wraps).
    explicit Mulberry32(qint64 seed = 1)
        : m_state(quint32(quint64(seed)))
    {}

    double next()
    {
        m_state += 0x6D2B79F5u;
        quint32 t = m_state;
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return double(t ^ (t >> 14)) / 4294967296.0;
    }

private:
    quint32 m_state;
};
