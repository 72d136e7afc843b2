// The page around the game: it sizes the canvas to the viewport at the
// device's pixel ratio, shows a bar while the content downloads, and hands
// the game the harness options given in the address.
"use strict";

var Module = (function () {
  var canvas = document.getElementById("canvas");
  var bar = document.querySelector("#loading div");
  var params = new URLSearchParams(location.search);

  // The address's options, each passed as one --name=value argument, so a
  // value can never be read as another option. Unknown names are ignored.
  var args = [];
  ["seed", "dt", "frames", "clock", "start"].forEach(function (name) {
    if (params.has(name)) args.push("--" + name + "=" + params.get(name));
  });
  var traceToConsole = params.get("trace") === "console";
  if (traceToConsole) args.push("--trace=/dev/stdout");
  if (params.has("trace-draws")) args.push("--trace-draws");
  var script = params.get("script");
  var SCRIPT_FILE = "/tmp/touch-script.txt";
  if (script !== null) args.push("--script=" + SCRIPT_FILE);

  // The canvas is backed at device pixels, never upscaled.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    canvas.width = Math.round(canvas.clientWidth * ratio);
    canvas.height = Math.round(canvas.clientHeight * ratio);
  }
  fit();
  // The game's window layer re-backs the canvas on resize and the game
  // re-fits to it each frame; a few browsers report a turned phone by
  // orientationchange alone, so it is passed on as a resize.
  window.addEventListener("orientationchange", function () {
    window.dispatchEvent(new Event("resize"));
  });

  // Browsers start sound only after the player's first gesture: every audio
  // context the game's sound creates is kept, and all are resumed then.
  var audioContexts = [];
  ["AudioContext", "webkitAudioContext"].forEach(function (name) {
    var Native = window[name];
    if (!Native) return;
    var Kept = function (options) {
      var context = new Native(options);
      audioContexts.push(context);
      return context;
    };
    Kept.prototype = Native.prototype;
    window[name] = Kept;
  });
  function resumeSound() {
    audioContexts.forEach(function (context) {
      if (context.state === "suspended") {
        context.resume().catch(function (e) {
          console.log("page: cannot start the sound: " + e.message);
        });
      }
    });
    ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
      window.removeEventListener(type, resumeSound, true);
    });
  }
  ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  // The screen stays on while the game asks for it: a wake lock, taken
  // again whenever the page comes back into sight (a hidden page loses it).
  var awake = { wanted: false, lock: null, asking: false };
  function takeWakeLock() {
    if (!awake.wanted || awake.lock || awake.asking || document.visibilityState !== "visible") return;
    awake.asking = true;
    navigator.wakeLock.request("screen").then(function (lock) {
      awake.asking = false;
      awake.lock = lock;
      lock.addEventListener("release", function () { awake.lock = null; });
      if (!awake.wanted) lock.release();
    }, function (e) {
      awake.asking = false;
      console.log("page: the browser does not keep the screen on: " + e.message);
    });
  }
  function keepScreenAwake(on) {
    if (!navigator.wakeLock) {
      if (on) console.log("page: this browser cannot keep the screen on");
      return;
    }
    awake.wanted = on;
    if (on) takeWakeLock();
    else if (awake.lock) awake.lock.release();
  }
  document.addEventListener("visibilitychange", takeWakeLock);

  // The game's data folder (~/.local/share/mojitoss) lives in IndexedDB: it
  // is read in before the game starts and written back after each durable
  // write. Writes that come while a copy runs are taken by one more copy.
  var SAVES = "/home/web_user/.local/share";
  var syncing = null;
  var again = false;
  var waiters = [];
  function mountSaves() {
    FS.mkdirTree(SAVES);
    FS.mount(IDBFS, {}, SAVES);
    addRunDependency("saves");
    holdSaves(function () {
      FS.syncfs(true, function (err) {
        if (err) console.log("page: cannot read the saves from IndexedDB: " + err + "; the game starts without them");
        removeRunDependency("saves");
      });
    });
  }
  // Each tab holds its own copy of the saves and writes it back whole, so
  // two tabs of the game would each overwrite what the other stored. As a
  // second copy of the desktop game ends, a second tab waits, saying why,
  // until the first is closed (the browser lets go of the lock then) or its
  // run is over and written.
  var releaseSaves = function () {};
  function held() {
    return new Promise(function (resolve) { releaseSaves = resolve; });
  }
  function holdSaves(start) {
    if (!navigator.locks) {
      console.log("page: this browser cannot tell tabs of the game apart; a second tab would overwrite this one's saves");
      start();
      return;
    }
    var waiting = null;
    navigator.locks.request("mojitoss-saves", { ifAvailable: true }, function (lock) {
      if (lock) {
        start();
        return held();
      }
      console.log("page: the game is open in another tab; this one starts when that one is closed");
      waiting = document.getElementById("elsewhere");
      if (waiting) waiting.hidden = false;
      return navigator.locks.request("mojitoss-saves", function () {
        if (waiting) waiting.hidden = true;
        console.log("page: the other tab is closed; the game starts");
        start();
        return held();
      });
    });
  }
  function persist() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.log("page: cannot write the saves to IndexedDB: " + err);
      syncing = null;
      if (again) {
        again = false;
        persist();
        return;
      }
      var done = waiters;
      waiters = [];
      done.forEach(function (resolve) { resolve(); });
    });
  }
  function persisted() {
    return new Promise(function (resolve) {
      if (syncing) waiters.push(resolve);
      else resolve();
    });
  }

  var started = false;
  var module = {
    canvas: canvas,
    arguments: args,
    locateFile: function (path) {
      return path.endsWith(".data") ? "content/" + path : path;
    },
    // The game's stdout carries nothing but the trace.
    print: function (text) {
      console.log(traceToConsole ? "TRACE " + text : text);
    },
    printErr: function (text) { console.log(text); },
    // The download's progress comes as "... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])) + "%";
    },
    preRun: [mountSaves],
    persist: persist,
    audioContexts: audioContexts,
    persisted: persisted,
    keepScreenAwake: keepScreenAwake,
    // What the game's last frame drew: each picture with its rectangle in
    // canvas pixels, as the native --gui-dump writes it; null before the
    // game runs and after it.
    guiDrawList: function () {
      if (!started) return null;
      var text = UTF8ToString(Module._mojitoss_gui_draw_list());
      return text ? JSON.parse(text) : null;
    },
    onRuntimeInitialized: function () {
      started = true;
      var loading = document.getElementById("loading");
      if (loading) loading.remove();
      fit();
    },
    // Called by the game after its last frame: the run is done once every
    // write is in IndexedDB.
    onRunEnd: function () {
      persisted().then(function () {
        releaseSaves();
        if (traceToConsole) console.log("TRACE-END");
      });
    },
  };

  // The touch script is fetched before the game starts; a script that cannot
  // be fetched is reported and the game runs without it.
  if (script !== null) {
    module.preRun.push(function () {
      addRunDependency("touch-script");
      fetch(new URL(script, location.href))
        .then(function (r) {
          if (!r.ok) throw new Error("HTTP " + r.status);
          return r.text();
        })
        .then(function (text) { FS.writeFile(SCRIPT_FILE, text); })
        .catch(function (e) {
          console.log("page: cannot fetch the touch script " + script + ": " + e.message);
          args.splice(args.indexOf("--script=" + SCRIPT_FILE), 1);
        })
        .finally(function () { removeRunDependency("touch-script"); });
    });
  }
  return module;
})();
