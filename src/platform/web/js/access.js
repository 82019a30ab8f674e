// The mirror for screen readers and keyboards: a layer over the canvas with one real button
// per control of the current screen, placed over it and named as the app names it, the
// screen's other texts in reading order, a heading with the screen's name and a polite live
// region for what a player should hear. The app sends the view whenever it changes; this
// file only renders it. Pressing a button (Enter, Space, a screen reader's activation) asks
// the app for a quick tap on its control, so held controls and every delay behave as under a
// finger. A finger or a mouse on a button is handed to the canvas, which owns touches.
var LibraryRondaAccess = {
  $RondaAccess__deps: ['$Ronda', '$RondaSound'],
  $RondaAccess__postset: 'RondaAccess.init();',
  $RondaAccess: {
    layer: null,
    heading: null,
    items: null,
    live: null,
    view: null,
    buttons: {},  // kind -> its button, kept while the screen keeps the control
    said: [],
    pointer: null,  // the button a finger or mouse went down on, and when

    init: function() {
      Ronda.hooks.access = function() { return RondaAccess.view; };
      Ronda.hooks.said = function() { return RondaAccess.said.slice(); };
      document.addEventListener('keydown', RondaAccess.keydown);
      document.addEventListener('keyup', RondaAccess.keyup);
      // After the canvas's own fit, which also listens for resizes.
      window.addEventListener('resize', function() { requestAnimationFrame(RondaAccess.place); });
    },

    setup: function() {
      var A = RondaAccess;
      if (A.layer) return;
      Ronda.setup();
      // The buttons and texts stand for the picture, which screen readers then skip.
      Ronda.canvas.setAttribute('aria-hidden', 'true');
      // The page's main landmark: the canvas's own stage where it has one.
      A.layer = document.createElement(Ronda.canvas.closest('main') ? 'div' : 'main');
      A.layer.id = 'ronda-access';
      A.heading = document.createElement('h1');
      A.heading.className = 'ronda-sr';
      A.heading.tabIndex = -1;  // takes the focus when the focused control goes
      A.items = document.createElement('div');
      A.live = document.createElement('div');
      A.live.className = 'ronda-sr';
      A.live.setAttribute('role', 'status');
      A.live.setAttribute('aria-live', 'polite');
      A.layer.append(A.heading, A.items, A.live);
      Ronda.canvas.insertAdjacentElement('afterend', A.layer);
      ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
        A.layer.addEventListener(type, A.forward);
      });
      A.layer.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      // The canvas captures the pointer it was handed, so the lift may never pass the layer: it
      // is seen wherever it goes.
      ['pointerup', 'pointercancel'].forEach(function(type) {
        document.addEventListener(type, A.lifted, true);
      });
      if (window.ResizeObserver) new ResizeObserver(A.place).observe(Ronda.canvas);
    },

    // Over the canvas, wherever the page's layout puts it; the items are placed in shares
    // of the layer, so only the layer follows a resize.
    place: function() {
      var A = RondaAccess;
      if (!A.layer) return;
      var r = Ronda.canvas.getBoundingClientRect();
      var s = A.layer.style;
      s.left = (r.left + window.scrollX) + 'px';
      s.top = (r.top + window.scrollY) + 'px';
      s.width = r.width + 'px';
      s.height = r.height + 'px';
    },

    forward: function(e) {
      var A = RondaAccess;
      if (e.type === 'pointerdown') {
        A.pointer = {button: e.target.closest ? e.target.closest('button') : null,
                     t: performance.now()};
        e.preventDefault();  // no focus from a finger or a mouse: Space stays the circle's
      } else if (e.type === 'pointerup' && A.pointer) {
        A.pointer.up = performance.now();
      }
      if (window.PointerEvent) Ronda.canvas.dispatchEvent(new PointerEvent(e.type, e));
    },

    lifted: function() {
      var p = RondaAccess.pointer;
      if (p && p.up === undefined) p.up = performance.now();
    },

    render: function(view) {
      var A = RondaAccess;
      A.setup();
      var old = A.view;
      A.view = view;
      document.documentElement.lang = view.lang;
      document.title = 'Ronda — ' + view.title;
      A.heading.textContent = view.title;
      var W = view.canvas[0], H = view.canvas[1];
      var pct = function(v, of) { return (v * 100 / of) + '%'; };
      var active = document.activeElement;
      var hadFocus = A.layer.contains(active);
      // A new screen (or the same one started afresh) begins with the focus at its top.
      if (!old || old.entry !== view.entry) A.buttons = {};
      var wanted = [], kept = {};
      view.items.forEach(function(item, index) {
        if (item.kind === undefined) {
          var p = document.createElement('p');
          p.className = 'ronda-sr';
          p.style.whiteSpace = 'pre-line';
          p.textContent = item.text;
          wanted.push(p);
          return;
        }
        var b = A.buttons[item.kind];
        if (!b) {
          b = document.createElement('button');
          b.type = 'button';
          b.dataset.kind = item.kind;
          b.append(document.createElement('span'));
          b.firstChild.className = 'ronda-sr';
          b.addEventListener('click', A.click);
          // A browser without pointer events cannot hand a touch on to the canvas: there the
          // buttons let touches through to it.
          if (!window.PointerEvent) b.style.pointerEvents = 'none';
        }
        b.dataset.index = index;
        if (b.firstChild.textContent !== item.name) b.firstChild.textContent = item.name;
        if (item.lang) b.lang = item.lang; else b.removeAttribute('lang');
        b.style.left = pct(item.x, W);
        b.style.top = pct(item.y, H);
        b.style.width = pct(item.w, W);
        b.style.height = pct(item.h, H);
        kept[item.kind] = b;
        wanted.push(b);
      });
      // Remove what went first, so that the buttons that stay seldom have to move: moving
      // the focused one would drop its focus.
      Array.prototype.slice.call(A.items.children).forEach(function(el) {
        if (wanted.indexOf(el) < 0) el.remove();
      });
      wanted.forEach(function(el, i) {
        if (A.items.children[i] !== el) A.items.insertBefore(el, A.items.children[i] || null);
      });
      A.buttons = kept;
      if (hadFocus && document.activeElement !== active) {
        if (active.isConnected) active.focus({preventScroll: true});
        else A.heading.focus({preventScroll: true});
      }
      A.layer.hidden = false;
      A.place();
    },

    say: function(text) {
      var A = RondaAccess;
      A.setup();
      A.said.push(text);
      if (A.said.length > 200) A.said.shift();
      var p = document.createElement('p');
      p.textContent = text;
      A.live.append(p);
      // Only additions are read out; old lines can go.
      while (A.live.children.length > 8) A.live.firstChild.remove();
    },

    press: function(index) {
      if (Ronda.ended) return;
      RondaSound.unlock();  // a key press is a gesture the page may start audio on
      _ronda_access_press(index);
    },

    find: function(key) {
      var items = RondaAccess.view ? RondaAccess.view.items : [];
      for (var i = 0; i < items.length; i++)
        if (items[i].key === key) return i;
      return -1;
    },

    onButton: function(el) {
      return !!el && el.tagName === 'BUTTON' && el.parentNode === RondaAccess.items;
    },

    // Nothing that takes keys of its own has the focus.
    unfocused: function() {
      var a = document.activeElement;
      return !a || a === document.body || a === Ronda.canvas ||
             (RondaAccess.layer.contains(a) && !RondaAccess.onButton(a));
    },

    keydown: function(e) {
      var A = RondaAccess;
      if (!A.view || Ronda.ended || e.ctrlKey || e.altKey || e.metaKey) return;
      var index = -1;
      if (e.key === 'Enter' || e.key === ' ') {
        if (A.onButton(e.target)) index = Number(e.target.dataset.index);
        else if (e.key === ' ' && A.unfocused()) index = A.find('circle');
      } else if (e.key === 'Escape') {
        index = A.find('back');
      }
      if (index < 0) return;
      // Ours, not the button's own activation, which would press a second time (and Enter
      // repeats while held): one key press is one tap.
      e.preventDefault();
      if (!e.repeat) A.press(index);
    },

    keyup: function(e) {
      if (e.key === ' ' && RondaAccess.onButton(e.target)) e.preventDefault();
    },

    // A screen reader's activation. The click that follows a finger or a mouse on a button
    // is not one: the canvas has had that touch already. It may land on another button after
    // the lift: when the touch changed the screen before it lifted, the new screen's control
    // under the finger gets the click, right after the lift, or later from a busy browser. A
    // click says it came from a pointer (pointerType); a key's or a screen reader's has none.
    click: function(e) {
      var A = RondaAccess, b = e.currentTarget, p = A.pointer, now = performance.now();
      var after = e.pointerType ? 1000 : 100;
      if (p && (p.button === b ? now - p.t < 2000 : p.up !== undefined && now - p.up < after)) {
        A.pointer = null;
        return;
      }
      A.press(Number(b.dataset.index));
    },
  },

  ronda_js_access__deps: ['$RondaAccess'],
  ronda_js_access: function(json, len) {
    var A = RondaAccess, view = JSON.parse(UTF8ToString(json, len));
    if (A.view) {
      A.render(view);
    } else if (A.pending) {
      A.pending = view;
    } else {
      // The first view is built in a task of its own, after the first frame's: the app's
      // start keeps the main thread long enough as it is. Views that come meanwhile replace it.
      A.pending = view;
      setTimeout(function() {
        var v = A.pending;
        A.pending = null;
        if (v) A.render(v);
      }, 0);
    }
  },

  ronda_js_say__deps: ['$RondaAccess'],
  ronda_js_say: function(text, len) {
    RondaAccess.say(UTF8ToString(text, len));
  },

  // The app ended: the closing view takes over, and nothing is left to press.
  ronda_js_access_end__deps: ['$RondaAccess'],
  ronda_js_access_end: function() {
    var A = RondaAccess;
    A.view = null;
    A.pending = null;
    document.title = 'Ronda';
    if (A.layer) A.layer.hidden = true;
  },
};

mergeInto(LibraryManager.library, LibraryRondaAccess);
