ardour {
    ["type"] = "dsp",
    name = "Tamberlin Probe",
    category = "Test",
    license = "GPLv3",
    author = "Tamberlin tests",
    description = "Writes a known signal, or counts the samples that differ from it"
}

-- These go on a track around the plug-in under test: the first writes the signal, the others
-- (with "check" on) compare what reaches them. Shared memory: [1] samples checked, [2] samples
-- that differed, [3] the transport sample of the first cycle in which one differed, plus one.

function dsp_ioconfig () return { { audio_in = -1, audio_out = -1 } } end

function dsp_params ()
    return { { ["type"] = "input", name = "check", min = 0, max = 1, default = 0, toggled = true } }
end

function dsp_init (rate)
    self:shmem ():allocate (3)
    self:shmem ():clear ()
end

-- Small multiples of a power of two: exact as 32-bit floats, so a float buffer compares equal.
local function value (frame, channel)
    return ((frame * 7919 + channel * 104729) % 20011 - 10005) / 32768.0
end

function dsp_run (ins, outs, n_samples)
    local checking = CtrlPorts:array ()[1] > 0
    local counts = self:shmem ():to_int (0):array ()
    -- Both probes see the same transport sample in a cycle, wherever they sit on the track.
    local frame = Session:transport_sample ()

    for c = 1, #ins do
        local buffer = ins[c]:array ()

        for s = 1, n_samples do
            local expected = value (frame + s, c)

            if checking then
                counts[1] = counts[1] + 1
                if buffer[s] ~= expected then
                    if counts[2] == 0 then counts[3] = frame + 1 end
                    counts[2] = counts[2] + 1
                end
            else
                buffer[s] = expected
            end
        end

        if ins[c] ~= outs[c] then ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples) end
    end
end
