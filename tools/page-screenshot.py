#!/usr/bin/env python3
"""Takes a picture of a web page as a phone shows it: Debian's Chromium, headless, driven over its
DevTools pipe, waits until a script's condition holds on the page, then writes the PNG.

Usage: page-screenshot.py URL OUT.png WIDTH HEIGHT CONDITION"""
import base64, json, os, subprocess, sys, tempfile, time

url, out, width, height, condition = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
commands_read, commands_write = os.pipe()
replies_read, replies_write = os.pipe()
os.set_inheritable(commands_read, True)
os.set_inheritable(replies_write, True)


def as_pipe():
    os.dup2(commands_read, 3)
    os.dup2(replies_write, 4)


profile = tempfile.mkdtemp()
# The protocol wants its pipe at the child's descriptors 3 (commands) and 4 (replies).
browser = subprocess.Popen(["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
                            "--remote-debugging-pipe", "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height), "about:blank"],
                           preexec_fn=as_pipe, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
pending, next_id = b"", 1


def send(method, params=None, session=None):
    global pending, next_id
    message = {"id": next_id, "method": method, "params": params or {}}
    if session:
        message["sessionId"] = session
    next_id += 1
    os.write(commands_write, json.dumps(message).encode() + b"\0")
    while True:
        while b"\0" not in pending:
            pending += os.read(replies_read, 65536)
        text, pending = pending.split(b"\0", 1)
        reply = json.loads(text)
        if reply.get("id") == message["id"]:
            return reply.get("result", {})


target = send("Target.createTarget", {"url": "about:blank"})["targetId"]
session = send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True}, session)
send("Page.navigate", {"url": url}, session)
for _ in range(200):
    result = send("Runtime.evaluate", {"expression": "!!(" + condition + ")", "returnByValue": True}, session)
    if result.get("result", {}).get("value"):
        break
    time.sleep(0.05)
time.sleep(0.3)
with open(out, "wb") as picture:
    picture.write(base64.b64decode(send("Page.captureScreenshot", {"format": "png"}, session)["data"]))
send("Browser.close")
browser.wait()
