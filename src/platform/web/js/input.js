// Pointer input: one touch at a time, from a finger or the mouse, in canvas units.
var LibraryRondaInput = {
  ronda_js_listen__deps: ['$Ronda', '$RondaSound'],
  ronda_js_listen: function() {
    Ronda.setup();
    var c = Ronda.canvas, pointer = null;
    // Others wait until the first touch lifts.
    var down = function(id, e) {
      if (Ronda.ended || pointer !== null) return false;
      pointer = id;
      Ronda.touched = performance.now();
      RondaSound.unlock();
      var p = Ronda.toCanvas(e);
      _ronda_touch(0, p[0], p[1]);
      return true;
    };
    var move = function(id, e) {
      if (id !== pointer) return;
      var p = Ronda.toCanvas(e);
      _ronda_touch(1, p[0], p[1]);
    };
    var lift = function(id, unlock) {
      if (id !== pointer) return;
      pointer = null;
      if (unlock) RondaSound.unlock();  // iOS unlocks on the lift
      _ronda_touch(2, 0, 0);
    };

    if (window.PointerEvent) {
      c.addEventListener('pointerdown', function(e) {
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        if (!down(e.pointerId, e)) return;
        try {
          c.setPointerCapture(e.pointerId);
        } catch (err) {
        }
        e.preventDefault();
      });
      c.addEventListener('pointermove', function(e) { move(e.pointerId, e); });
      var up = function(e) { lift(e.pointerId, e.type === 'pointerup'); };
      c.addEventListener('pointerup', up);
      c.addEventListener('pointercancel', up);
      c.addEventListener('lostpointercapture', up);
    } else {
      // Safari before 13 has touch and mouse events only.
      var touch = function(e) {
        for (var i = 0; i < e.changedTouches.length; i++)
          if ('t' + e.changedTouches[i].identifier === pointer) return e.changedTouches[i];
        return null;
      };
      // Not passive: the default of a touch is a scroll, a zoom or mouse events after it.
      var active = {passive: false};
      c.addEventListener('touchstart', function(e) {
        e.preventDefault();
        var t = e.changedTouches[0];
        if (t) down('t' + t.identifier, t);
      }, active);
      c.addEventListener('touchmove', function(e) {
        e.preventDefault();
        var t = touch(e);
        if (t) move(pointer, t);
      }, active);
      var ended = function(e) {
        if (touch(e)) lift(pointer, e.type === 'touchend');
      };
      c.addEventListener('touchend', ended);
      c.addEventListener('touchcancel', ended);
      // Nor overscroll-behavior, so a pull outside the canvas would bounce the page; a pinch
      // (two fingers) still zooms it.
      document.addEventListener('touchmove', function(e) {
        if (e.touches.length === 1) e.preventDefault();
      }, active);
      // The mouse, held past the canvas's edge, as pointer capture would.
      c.addEventListener('mousedown', function(e) {
        if (e.button === 0 && down('mouse', e)) e.preventDefault();
      });
      window.addEventListener('mousemove', function(e) { move('mouse', e); });
      window.addEventListener('mouseup', function(e) {
        if (e.button === 0) lift('mouse', true);
      });
    }
    c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    Ronda.expose();
  },
};

mergeInto(LibraryManager.library, LibraryRondaInput);
