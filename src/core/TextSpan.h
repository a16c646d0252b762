#pragma once

// A stretch of text: where it starts and how many characters it holds.
struct TextSpan
{
    int start = 0;
    int length = 0;
    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};
