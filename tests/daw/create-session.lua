-- ardour7-lua create-session.lua FOLDER NAME PLUGIN_TYPE (VST3 or LV2)
-- Creates a session with one stereo track holding Tamberlin between probes (one that writes a
-- known signal, one that checks it before Tamberlin and one after), rolls the transport for three
-- seconds of audio, stops, saves and closes it. Prints what it saw.

local folder, name, pluginType = arg[1], arg[2], arg[3]

ARDOUR.config ():set_hide_dummy_backend (false)
assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no Dummy back end")

local session = create_session (folder, name, 48000)
assert (session, "could not create the session")

local tracks = session:new_audio_track (2, 2, nil, 1, "Vocals", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front ()

local type = pluginType == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local plugin = ARDOUR.LuaAPI.new_plugin (session, "Tamberlin", type, "")
assert (not plugin:isnil (), "Ardour did not find Tamberlin as " .. pluginType)
print ("plugin: " .. plugin:display_name ())

local writer = ARDOUR.LuaAPI.new_luaproc (session, "Tamberlin Probe")
local checker = ARDOUR.LuaAPI.new_luaproc (session, "Tamberlin Probe")
assert (not writer:isnil () and not checker:isnil (), "no probe")
ARDOUR.LuaAPI.set_processor_param (checker, 0, 1)

assert (track:add_processor_by_index (writer, 0, nil, true) == 0, "could not add the writer")
assert (track:add_processor_by_index (plugin, 1, nil, true) == 0, "could not add Tamberlin")
assert (track:add_processor_by_index (checker, 2, nil, true) == 0, "could not add the checker")

-- Seen here: in the first rolling cycle of a new session, Ardour now and then hands the probes
-- after the writer a buffer without its signal. A checker in front of the plug-in sees what the
-- plug-in was given, so the test can tell the plug-in's changes from that.
local before = ARDOUR.LuaAPI.new_luaproc (session, "Tamberlin Probe")
assert (not before:isnil (), "no probe")
ARDOUR.LuaAPI.set_processor_param (before, 0, 1)
assert (track:add_processor_by_index (before, 1, nil, true) == 0, "could not add the checker before Tamberlin")

-- Wait for the condition, not for a time; the ceiling only bounds a real failure.
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)

for i = 1, 1200 do
    if session:transport_rolling () and session:transport_sample () > 3 * 48000 then break end
    sleep (0.05)
end

print ("rolled to sample: " .. session:transport_sample ())
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)

for i = 1, 1200 do
    if not session:transport_rolling () then break end
    sleep (0.05)
end

local counts = checker:to_insert ():plugin (0):to_luaproc ():shmem ():to_int (0):array ()
print ("samples checked: " .. counts[1])
print ("samples changed: " .. counts[2])
print ("first changed cycle: " .. counts[3])

local given = before:to_insert ():plugin (0):to_luaproc ():shmem ():to_int (0):array ()
print ("samples changed before Tamberlin: " .. given[2])
print ("first changed cycle before Tamberlin: " .. given[3])

session:save_state ("", false, false, false, false, false)
close_session ()
print ("saved")
