#pragma once

#include <cctype>
#include <string>

// A GoogleTest parameter name from a sentence: letters and digits kept, the rest "_".
inline std::string testName(const char *sentence)
{
    std::string name = sentence;
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}
