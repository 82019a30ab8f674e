// Touch feedback on phones that vibrate: the moments the app marks with a sound are felt too,
// so a round's end reaches a hand holding the phone in a loud room. What to feel follows the
// sound the app plays; nothing here knows the game.
var LibraryRondaHaptics = {
  $RondaHaptics: {
    patterns: {
      muestrapalabra: [40],             // the reveal: one short pulse
      fallo: [350, 120, 350, 120, 350],  // the buzzer: three long pulses, over a second
    },
  },

  ronda_js_haptics__deps: ['$Ronda', '$RondaHaptics'],
  ronda_js_haptics: function(name, len) {
    var pattern = RondaHaptics.patterns[Ronda.str(name, len)];
    if (!pattern || typeof navigator.vibrate !== 'function') return;
    try {
      navigator.vibrate(pattern);
    } catch (e) {
      // A browser that forbids it here (no touch yet, a frame) just stays still.
    }
  },
};

mergeInto(LibraryManager.library, LibraryRondaHaptics);
