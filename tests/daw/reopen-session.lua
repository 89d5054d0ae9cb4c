-- ardour7-lua reopen-session.lua FOLDER NAME
-- Opens a saved session, which restores every plug-in's state, saves it again and closes it.

local folder, name = arg[1], arg[2]

ARDOUR.config ():set_hide_dummy_backend (false)
assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no Dummy back end")

local session = load_session (folder, name)
assert (session, "could not open the session")

session:save_state ("", false, false, false, false, false)
close_session ()
print ("saved")
