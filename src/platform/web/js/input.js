// Pointer input: one touch at a time, from a finger or the mouse, in canvas units.
var LibraryRondaInput = {
  ronda_js_listen__deps: ['$Ronda', '$RondaSound'],
  ronda_js_listen: function() {
    Ronda.setup();
    var c = Ronda.canvas, pointer = null;
    // Others wait until the first touch lifts.
    c.addEventListener('pointerdown', function(e) {
      if (Ronda.ended || pointer !== null) return;
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      pointer = e.pointerId;
      try {
        c.setPointerCapture(e.pointerId);
      } catch (err) {
      }
      RondaSound.unlock();
      var p = Ronda.toCanvas(e);
      _ronda_touch(0, p[0], p[1]);
      e.preventDefault();
    });
    c.addEventListener('pointermove', function(e) {
      if (e.pointerId !== pointer) return;
      var p = Ronda.toCanvas(e);
      _ronda_touch(1, p[0], p[1]);
    });
    var lift = function(e) {
      if (e.pointerId !== pointer) return;
      pointer = null;
      if (e.type === 'pointerup') RondaSound.unlock();  // iOS unlocks on the lift
      _ronda_touch(2, 0, 0);
    };
    c.addEventListener('pointerup', lift);
    c.addEventListener('pointercancel', lift);
    c.addEventListener('lostpointercapture', lift);
    c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    Ronda.expose();
  },
};

mergeInto(LibraryManager.library, LibraryRondaInput);
