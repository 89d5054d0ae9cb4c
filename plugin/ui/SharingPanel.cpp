/*
 * Shows the address at which the stage is shared, as text and as a QR code, with a note when
 * something about it needs explaining. The address comes from StageSharing, whether by refresh, a
 * choice of host or a request for a new address, and goes through show, which fills the controls
 * from it.
 */
#include "SharingPanel.h"

SharingPanel::SharingPanel()
{
    heading.setText ("Open this address on a phone or tablet on the same network, or scan the code:", juce::dontSendNotification);
    heading.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (heading);

    // Read-only, but selectable, so that the address can be copied into a message.
    addressText.setReadOnly (true);
    addressText.setCaretVisible (false);
    addressText.setFont (juce::Font (17.0f));
    addAndMakeVisible (addressText);

    hostChoice.onChange = [this] {
        // The text is empty when no host is selected, and then there is nothing to choose.
        if (const auto host = hostChoice.getText().toStdString(); ! host.empty())
            show (StageSharing::get().chooseHost (host));
    };
    addChildComponent (hostChoice);

    addAndMakeVisible (qrCode);

    note.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (note);

    newAddressButton.onClick = [this] { show (StageSharing::get().renewToken()); };
    addAndMakeVisible (newAddressButton);

    setSize (520, 600);
    refresh();
}

void SharingPanel::refresh()
{
    show (StageSharing::get().address());
}

void SharingPanel::show (const StageSharing::Address& address)
{
    addressText.setText (address.url, false);

    // The list is refilled without notification, as onChange would otherwise choose a host and
    // call show again from within itself.
    hostChoice.clear (juce::dontSendNotification);

    // Item ids start at 1 because a combo box takes 0 to mean that nothing is selected; the
    // selection below uses the same index plus one.
    for (size_t i = 0; i < address.hosts.size(); ++i)
        hostChoice.addItem (address.hosts[i], (int) i + 1);

    const auto chosen = std::find (address.hosts.begin(), address.hosts.end(), address.host);
    hostChoice.setSelectedId (chosen != address.hosts.end() ? (int) (chosen - address.hosts.begin()) + 1 : 0, juce::dontSendNotification);
    hostChoice.setVisible (address.hosts.size() > 1);

    qrCode.setText (address.url);

    juce::String said;

    // Only the first case that applies is told, so a failure hides a changed port, and a changed
    // port hides the lack of a network.
    if (! address.failure.empty())
        said = "The stage could not be shared: " + juce::String (address.failure) + ".";
    else if (address.port != address.wantedPort)
        said = "Port " + juce::String (address.wantedPort) + " is in use, so this address has port " + juce::String (address.port)
               + " until it is free again.";
    else if (address.host == "127.0.0.1")
        said = "This computer is on no network: only its own browser can open the address.";

    note.setText (said, juce::dontSendNotification);
    newAddressButton.setEnabled (address.failure.empty());
}

void SharingPanel::resized()
{
    auto area = getLocalBounds().reduced (16);
    heading.setBounds (area.removeFromTop (24));
    area.removeFromTop (4);
    addressText.setBounds (area.removeFromTop (30));
    area.removeFromTop (8);

    auto buttons = area.removeFromBottom (28);
    newAddressButton.setBounds (buttons.removeFromRight (130));

    if (hostChoice.isVisible())
        hostChoice.setBounds (buttons.removeFromLeft (200));

    area.removeFromBottom (8);
    note.setBounds (area.removeFromBottom (40));
    // The code takes what the fixed rows leave: at 520 by 600 that is 488 by 426 pixels.
    qrCode.setBounds (area);
}

void SharingPanel::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}
