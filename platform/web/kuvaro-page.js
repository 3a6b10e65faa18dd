// kuvaro-page.js -- the page around the game: it puts the game's screen on the canvas, hands it the
// keys by where they sit on the keyboard (KeyboardEvent.code), plays its sound through Web Audio,
// and says on the page when the game has ended or could not start. The game itself (kuvaro.js and
// its .wasm) calls in through Module.kuvaro.
'use strict';

var Module = (function () {
  const canvas = document.getElementById('screen');
  const draw = canvas.getContext('2d');
  const message = document.getElementById('message');

  // How far ahead of what the audio context plays the mixed sound is kept: long enough to ride
  // over the gap between two of the game's waits (a frame, 16 ms, and a timer's lateness), short
  // enough that an effect sounds within a few hundredths of a second of its hit.
  const AUDIO_LEAD_S = 0.035;

  let image = null;          // ImageData over the game's RGBA pixels, remade if its memory moves
  let audio = null;          // the AudioContext, made at the first key press or click
  let audioAllowed = false;  // the game's sound library has opened its output
  let audioNext = 0;         // the audio context's time at which the next mixed buffer starts
  let running = false;       // the game has started and not ended
  const held = new Set();    // codes of the keys the game was told are down

  const kuvaro = {
    // Counters a test or a benchmark reads; nothing in the page depends on them.
    stats: { presents: 0, presentTimes: [], audioFrames: 0, audioPeak: 0, audioUnderruns: 0,
             audioLeads: [] },
    test: { lines: [], refused: null },

    present(heap, pointer, width, height) {
      if (!image || image.data.buffer !== heap.buffer)
        image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4), width, height);
      draw.putImageData(image, 0, 0);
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

    audioOpen() {
      audioAllowed = typeof (window.AudioContext || window.webkitAudioContext) === 'function';
      return audioAllowed;
    },

    audioClose() {
      audioAllowed = false;
      if (audio)
        audio.close();
      audio = null;
    },

    // Frames the game should mix now to keep the lead; none until the context runs.
    audioWanted(rate) {
      if (!audio || audio.state !== 'running')
        return 0;
      const now = audio.currentTime;
      if (audioNext < now) {
        if (audioNext !== 0)
          kuvaro.stats.audioUnderruns++;
        audioNext = now;
      }
      const leads = kuvaro.stats.audioLeads;
      if (leads.length < 100000)
        leads.push(audioNext - now);
      return Math.max(0, Math.ceil((now + AUDIO_LEAD_S - audioNext) * rate));
    },

    audioPlay(heap16, pointer, count, rate) {
      const buffer = audio.createBuffer(2, count, rate);
      const left = buffer.getChannelData(0);
      const right = buffer.getChannelData(1);
      const first = pointer >> 1;
      let peak = kuvaro.stats.audioPeak;
      for (let i = 0; i < count; i++) {
        const l = heap16[first + 2 * i];
        const r = heap16[first + 2 * i + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        peak = Math.max(peak, Math.abs(l), Math.abs(r));
      }
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.start(audioNext);
      audioNext += count / rate;
      kuvaro.stats.audioFrames += count;
      kuvaro.stats.audioPeak = peak;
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

  // Browsers let a page play sound only after a key press or a click on it.
  function startAudio() {
    if (!audioAllowed)
      return;
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        audio = new Context({ sampleRate: 44100, latencyHint: 'interactive' });
      } catch (e) {
        audio = new Context();  // the game's buffers carry their own rate either way
      }
      audioNext = 0;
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
      say('Kuvaro stopped: ' + what, true);
    },
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },
  };
})();

window.addEventListener('error', (event) => {
  const message = document.getElementById('message');
  if (message.hidden || /Loading/.test(message.textContent)) {
    message.textContent = 'Kuvaro could not start: ' + event.message;
    message.hidden = false;
  }
});
