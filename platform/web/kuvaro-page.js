// kuvaro-page.js -- the page around the game: it puts the game's screen on the canvas, hands it the
// keys by where they sit on the keyboard (KeyboardEvent.code), plays its sound through Web Audio,
// and says on the page when the game has ended or could not start. The game itself (kuvaro.js and
// its .wasm) calls in through Module.kuvaro.
'use strict';

var Module = (function () {
  const canvas = document.getElementById('screen');
  const draw = canvas.getContext('2d');
  const message = document.getElementById('message');

  // Frames of one audio buffer the game mixes when the device asks for it: 5.8 ms at 44100 Hz. The
  // device asks one buffer ahead, so a sound the game starts is mixed 6 to 12 ms before the audio
  // context plays it. A smaller buffer would have to be answered within a game frame's own work (a
  // millisecond or two), or the sound would break up.
  const AUDIO_BUFFER = 256;

  let image = null;          // ImageData over the game's RGBA pixels, remade if its memory moves
  let audio = null;          // the AudioContext, made at the first key press or click
  let processor = null;      // its node that asks the game for sound
  let audioAllowed = false;  // the game's sound library has opened its output
  let audioRate = 44100;     // the mixer's rate
  let running = false;       // the game has started and not ended
  let lastPresent = 0;       // performance.now() at the game's last present
  let audibleUntil = -Infinity;  // the audio context's time when the last audible sample ends
  const held = new Set();    // codes of the keys the game was told are down

  // A sample this loud or louder is heard; what is quieter, after a while, is silence.
  const AUDIBLE = 64;
  const SILENCE_S = 0.25;

  // How long after the game started a sound it reaches the audio output: a sound that breaks a
  // silence was started during the frame last presented (a step's sound) or right after it (a
  // hit's). `ms` runs to the audio context's output, its own processing (baseLatency) included;
  // `deviceMs` is what the sound device adds after that (outputLatency, as the browser reports it).
  // Kept for the tests and the benchmark.
  function noteEffect(playbackTime, firstAudible, count, rate) {
    if (firstAudible < 0)
      return;
    const heardAt = playbackTime + firstAudible / rate;
    if (heardAt - audibleUntil > SILENCE_S) {
      const delays = kuvaro.stats.effectDelays;
      const ms = performance.now() + (heardAt - audio.currentTime + (audio.baseLatency || 0)) * 1000 - lastPresent;
      if (delays.length < 10000)
        delays.push({ presents: kuvaro.stats.presents, ms, deviceMs: (audio.outputLatency || 0) * 1000 });
    }
    audibleUntil = playbackTime + count / rate;
  }

  const kuvaro = {
    // Counters a test or a benchmark reads; nothing in the page depends on them.
    stats: { presents: 0, presentTimes: [], audioFrames: 0, audioPeak: 0, audioLate: 0, effectDelays: [] },
    test: { lines: [], refused: null },

    present(heap, pointer, width, height) {
      if (!image || image.data.buffer !== heap.buffer)
        image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4), width, height);
      draw.putImageData(image, 0, 0);
      lastPresent = performance.now();
      const stats = kuvaro.stats;
      stats.presents++;
      if (stats.presentTimes.length < 100000)
        stats.presentTimes.push(performance.now());
      if (stats.presents === 1)
        message.hidden = true;
    },

    setTitle(title) {
      if (title)
        document.title = title;
    },

    showCursor(shown) {
      canvas.style.cursor = shown ? '' : 'none';
    },

    audioOpen(rate) {
      audioAllowed = typeof (window.AudioContext || window.webkitAudioContext) === 'function';
      audioRate = rate;
      return audioAllowed;
    },

    audioClose() {
      audioAllowed = false;
      if (processor) {
        processor.onaudioprocess = null;
        processor.disconnect();
      }
      if (audio)
        audio.close();
      audio = null;
      processor = null;
    },

    testLine(line) {
      kuvaro.test.lines.push(line);
    },

    testRefused(why) {
      kuvaro.test.refused = why;
    },

    // Called by a test: a kuvaro-sim key script and the computer's dice (-1: its own).
    startTest(script, cpuSeed) {
      kuvaro.test.lines = [];
      kuvaro.test.refused = null;
      const bytes = new TextEncoder().encode(script);
      const at = Module._malloc(bytes.length + 1);
      Module.HEAPU8.set(bytes, at);
      Module.HEAPU8[at + bytes.length] = 0;
      const taken = Module._web_test_start(at, cpuSeed) === 1;
      Module._free(at);
      return taken;
    },

    audioContext() {
      return audio;
    },
  };

  // The device wants its next buffer: the game mixes it now, between its turns.
  function mixInto(event) {
    const out = event.outputBuffer;
    const left = out.getChannelData(0);
    const right = out.getChannelData(1);
    const pointer = running && audio ? Module._web_audio_mix(out.length) : 0;
    if (!pointer) {
      left.fill(0);
      right.fill(0);
      return;
    }
    const heap16 = Module.HEAP16;
    const first = pointer >> 1;
    let peak = kuvaro.stats.audioPeak;
    let firstAudible = -1;
    for (let i = 0; i < out.length; i++) {
      const l = heap16[first + 2 * i];
      const r = heap16[first + 2 * i + 1];
      left[i] = l / 32768;
      right[i] = r / 32768;
      const loudest = Math.max(Math.abs(l), Math.abs(r));
      peak = Math.max(peak, loudest);
      if (firstAudible < 0 && loudest > AUDIBLE)
        firstAudible = i;
    }
    if (event.playbackTime < audio.currentTime)
      kuvaro.stats.audioLate++;
    kuvaro.stats.audioFrames += out.length;
    kuvaro.stats.audioPeak = peak;
    noteEffect(event.playbackTime, firstAudible, out.length, out.sampleRate);
  }

  // Browsers let a page play sound only after a key press or a click on it. The context runs at
  // the mixer's rate, so the buffers need no converting.
  function startAudio() {
    if (!audioAllowed)
      return;
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      audio = new Context({ sampleRate: audioRate, latencyHint: 'interactive' });
      processor = audio.createScriptProcessor(AUDIO_BUFFER, 0, 2);
      processor.onaudioprocess = mixInto;
      processor.connect(audio.destination);
    }
    if (audio.state === 'suspended')
      audio.resume();
  }

  function say(text, withPlayAgain) {
    message.textContent = text;
    if (withPlayAgain) {
      const again = document.createElement('button');
      again.textContent = 'Play again';
      again.addEventListener('click', () => location.reload());
      message.appendChild(document.createElement('br'));
      message.appendChild(again);
      again.focus();
    }
    message.hidden = false;
  }

  // The browser's own uses of these stay: shortcuts with Ctrl, Alt or Meta, the function keys
  // (reload, full screen, developer tools) and Tab (moving on from the game).
  function browsersKey(event) {
    return event.ctrlKey || event.altKey || event.metaKey || /^F\d+$/.test(event.code) || event.code === 'Tab';
  }

  function onKey(event, down) {
    if (browsersKey(event))
      return;
    if (down)
      startAudio();
    if (!running)
      return;
    if (event.repeat) {  // SDL 1.2 repeats no keys unless asked, and the game never asks
      if (held.has(event.code))
        event.preventDefault();
      return;
    }
    if (!sendKey(event.code, down))
      return;
    // The game's keys scroll, find or click nothing while it has the keyboard.
    event.preventDefault();
    if (down)
      held.add(event.code);
    else
      held.delete(event.code);
  }

  // Hands a key to the game through its code buffer, which every code fits (short ASCII names).
  // Plain calls: the game may be asleep in a wait, and ccall would then answer with a promise.
  function sendKey(code, down) {
    const at = Module._web_key_code_buffer();
    const capacity = Module._web_key_code_capacity();
    if (code.length >= capacity || !/^[\x20-\x7e]*$/.test(code))
      return false;
    for (let i = 0; i < code.length; i++)
      Module.HEAPU8[at + i] = code.charCodeAt(i);
    Module.HEAPU8[at + code.length] = 0;
    return Module._web_key_event(down ? 1 : 0) === 1;
  }

  // Keys held when the game loses the keyboard would stay down in it for ever: let them go.
  function releaseAll() {
    if (running)
      for (const code of held)
        sendKey(code, false);
    held.clear();
  }

  canvas.addEventListener('keydown', (event) => onKey(event, true));
  canvas.addEventListener('keyup', (event) => onKey(event, false));
  canvas.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => { if (document.hidden) releaseAll(); });
  for (const target of [canvas, message])
    target.addEventListener('pointerdown', () => { canvas.focus(); startAudio(); });
  canvas.focus();

  // Something outside the game's rules went wrong: before the title, the game could not start.
  function sayFailure(what) {
    say((kuvaro.stats.presents > 0 ? 'Kuvaro stopped: ' : 'Kuvaro could not start: ') + what, true);
  }
  kuvaro.sayFailure = sayFailure;

  // The last line the game wrote to its crash log, without its time, or null.
  function crashLogSentence() {
    try {
      const lines = Module.FS.readFile('/crashlog.txt', { encoding: 'utf8' }).trim().split('\n');
      return lines[lines.length - 1].replace(/^\[\d\d:\d\d\] /, '');
    } catch (e) {
      return null;
    }
  }

  return {
    kuvaro: kuvaro,
    canvas: canvas,
    onRuntimeInitialized() {
      running = true;
    },
    onExit(status) {
      running = false;
      held.clear();
      if (status === 0) {
        say('Kuvaro has ended.', true);
      } else {
        const sentence = crashLogSentence();
        say('Kuvaro could not start: ' + (sentence || 'it stopped with status ' + status + '.'), true);
      }
    },
    onAbort(what) {
      running = false;
      sayFailure(what);
    },
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },
  };
})();

// What goes wrong outside the game's own code: a script of the page that does not arrive, or an
// error in the page's script. Said on the page, never a blank canvas.
window.addEventListener('error', (event) => {
  if (event.target instanceof HTMLScriptElement)
    Module.kuvaro.sayFailure(`${event.target.src} could not be loaded.`);
  else if (event instanceof ErrorEvent)
    Module.kuvaro.sayFailure(event.message);
}, true);
