#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberlin::test
{
/** The children of `parent` that are a `Type`, in child order. */
template <typename Type>
std::vector<Type*> childrenOfType (juce::Component& parent)
{
    std::vector<Type*> found;

    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*> (child))
            found.push_back (typed);

    return found;
}

/** The `index`th child of `parent` that is a `Type`, of `expected` such children. A different
    count fails the test, which then goes on with a stand-in. */
template <typename Type>
Type& childOfType (juce::Component& parent, size_t index, size_t expected)
{
    const auto found = childrenOfType<Type> (parent);

    if (found.size() != expected || index >= found.size())
    {
        ADD_FAILURE() << "expected " << expected << " children of the type, found " << found.size();
        static Type standIn;
        return standIn;
    }

    return *found[index];
}
} // namespace tamberlin::test
