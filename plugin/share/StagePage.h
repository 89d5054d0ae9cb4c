#pragma once

#include <string>

/**
    The page a phone or tablet opens: the stage, drawn by the browser from the state the server
    streams, following the plug-in's transport by its own clock between messages. One file of
    HTML with its style and script inside, so that it needs nothing from anywhere else.
*/
struct StagePage
{
    /** The page, as served. */
    static const std::string& html();
};
