#include "FontFamilyBox.h"

#include "FontFileScan.h"
#include "SystemFontMatcher.h"

void FontFamilyBox::showFamily (const juce::String& family)
{
    if (! filled)
    {
        const auto known = FontFileScan::get().getFamilies();
        installed.insert (known.begin(), known.end());
    }

    // A family no font has is listed too, so that the box shows what the song asks for.
    const auto extra = family.isEmpty() || installed.count (family) > 0 ? juce::String() : family;

    if (! filled || extra != listedExtra)
    {
        filled = true;
        listedExtra = extra;
        fillItems();
    }

    setText (family, juce::dontSendNotification);
}

void FontFamilyBox::listSystemFamilies()
{
    if (systemFamiliesListed)
        return;

    systemFamiliesListed = true;
    const auto system = SystemFontMatcher::findAllFamilies();
    const auto before = installed.size();
    installed.insert (system.begin(), system.end());

    if (installed.size() == before)
        return;

    const auto shown = getText();

    if (installed.count (listedExtra) > 0)
        listedExtra.clear();

    fillItems();
    setText (shown, juce::dontSendNotification);
}

void FontFamilyBox::fillItems()
{
    // Sorted as juce::StringArray::sort (true) sorts: by the upper-case names' code points, which
    // is their UTF-8 bytes' order. Each key is made once.
    std::vector<std::pair<std::string, juce::String>> keyed;
    keyed.reserve (installed.size() + 1);

    for (const auto& name : installed)
        keyed.emplace_back (name.toUpperCase().toStdString(), name);

    if (listedExtra.isNotEmpty())
        keyed.emplace_back (listedExtra.toUpperCase().toStdString(), listedExtra);

    std::sort (keyed.begin(), keyed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    clear (juce::dontSendNotification);

    for (size_t i = 0; i < keyed.size(); ++i)
        addItem (keyed[i].second, (int) i + 1);
}

void FontFamilyBox::showPopup()
{
    listSystemFamilies();
    juce::ComboBox::showPopup();
}

bool FontFamilyBox::keyPressed (const juce::KeyPress& key)
{
    listSystemFamilies();
    return juce::ComboBox::keyPressed (key);
}
