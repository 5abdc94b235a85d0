// The waterfall editor: one account's package, store and ad type; its rules in order,
// each beside how it filled over the last day; saving makes a new version, and every
// version can be compared and brought back.
import { ApiError, enc, get, post, put, query } from './api.js';
import { fmtInt, fmtPct, fmtTime, h, replace, select } from './dom.js';
import { card, flash, showFieldErrors, startPage } from './shell.js';
import { describeChange, diffRules, GAME_TOP, newRule, ruleShort, waterfallOf } from './rules.js';

const params = new URLSearchParams(location.search);

startPage({
  page: 'waterfall',
  title: 'Waterfalls',
  intro: 'The rules a device tries in order, top first. Drag a rule by its handle or use the arrows to reorder; ' +
    'saving makes a new version that the next rule request of a device receives.',
  async render(main, ctx) {
    const { accounts } = await get('/apps');
    const apps = [];
    for (const a of accounts) for (const app of a.apps) apps.push({ account: a, app });
    if (!apps.length) {
      main.append(card(null, h('p', { class: 'empty' }, 'No app is configured yet.')));
      return;
    }
    let account = params.get('account');
    let bundle = params.get('bundle');
    let picked = apps.find((x) => x.account.id === account && x.app.bundle === bundle) || apps[0];
    account = picked.account.id;
    bundle = picked.app.bundle;
    const stores = picked.app.stores.map((s) => s.store);
    let store = Number(params.get('store') ?? stores[0]);
    if (!stores.includes(store)) store = stores[0];
    const storeInfo = picked.app.stores.find((s) => s.store === store);
    let adType = Number(params.get('ad_type') ?? (storeInfo.ad_types[0] ?? 0));
    if (![0, 1, 2, 3].includes(adType)) adType = 0;
    new Editor(main, ctx, { apps, account, bundle, store, adType, stores }).start();
  },
});

class Editor {
  constructor(main, ctx, where) {
    this.main = main;
    this.meta = ctx.meta;
    Object.assign(this, where);
    this.scope = `waterfalls/${this.account}/${this.bundle}/${this.store}/${this.adType}`;
    this.path = `/waterfalls/${enc(this.account)}/${enc(this.bundle)}/${this.store}/${this.adType}`;
    this.items = []; // {key, rule, stats}
    this.nextKey = 1;
    this.dirty = false;
    this.version = null;
  }

  async start() {
    this.main.append(this.contextBar());
    this.editorCard = card(null);
    this.versionsCard = card('Versions');
    this.main.append(this.editorCard, this.versionsCard);
    window.addEventListener('beforeunload', (e) => {
      if (this.dirty) e.preventDefault();
    });
    await this.load();
  }

  contextBar() {
    const go = (changes) => {
      const next = { account: this.account, bundle: this.bundle, store: this.store, ad_type: this.adType, ...changes };
      location.assign(`waterfall.html${query(next)}`);
    };
    const appChoices = this.apps.map((x) => [`${x.account.id}\n${x.app.bundle}`, `${x.app.bundle} (${x.account.name || x.account.id})`]);
    const appSel = select({ id: 'pick-app' }, appChoices, `${this.account}\n${this.bundle}`);
    appSel.addEventListener('change', () => {
      const [account, bundle] = appSel.value.split('\n');
      go({ account, bundle, store: undefined, ad_type: this.adType });
    });
    const storeSel = select({ id: 'pick-store' }, this.stores.map((s) => [s, this.meta.store(s)]), this.store);
    storeSel.addEventListener('change', () => go({ store: storeSel.value }));
    const typeSel = select({ id: 'pick-type' }, [0, 1, 2, 3].map((t) => [t, this.meta.adType(t)]), this.adType);
    typeSel.addEventListener('change', () => go({ ad_type: typeSel.value }));
    return card(null, h('div', { class: 'context-bar' },
      h('div', { class: 'field' }, h('label', { for: 'pick-app' }, 'App'), appSel),
      h('div', { class: 'field' }, h('label', { for: 'pick-store' }, 'Store'), storeSel),
      h('div', { class: 'field' }, h('label', { for: 'pick-type' }, 'Ad type'), typeSel),
      h('div', { class: 'grow' }),
      h('a', { class: 'button', href: `reports.html${query({ account: this.account, bundle: this.bundle, store: this.store, ad_type: this.adType })}` }, 'Open its report'),
      h('a', { class: 'button', href: `live.html${query({ ad_type: this.adType })}` }, 'Watch it live')));
  }

  async load() {
    const [doc, stats] = await Promise.all([
      get(this.path),
      get(`${this.path}/stats${query({ hours: 24 })}`).catch(() => ({ rules: [] })),
    ]);
    this.version = doc.version;
    const byIndex = new Map((stats.rules || []).map((s) => [s.index, s]));
    this.items = doc.rules.map((rule, i) => ({ key: this.nextKey++, rule: structuredClone(rule), stats: byIndex.get(i) || null }));
    this.savedJson = JSON.stringify(doc.rules);
    this.setDirty(false);
    this.renderEditor();
    await this.renderVersions();
  }

  setDirty(dirty) {
    this.dirty = dirty;
    document.body.dataset.dirty = dirty ? '1' : '0';
    if (this.saveButton) this.saveButton.disabled = !dirty;
    if (this.discardButton) this.discardButton.disabled = !dirty;
    if (this.dirtyNote) this.dirtyNote.textContent = dirty ? 'Unsaved changes' : `Saved as version ${this.version}`;
  }

  changed() {
    this.setDirty(JSON.stringify(this.items.map((x) => x.rule)) !== this.savedJson);
    this.renderPreview();
  }

  renderEditor() {
    const isTop = this.adType === GAME_TOP;
    this.list = h('ol', { class: 'rules', id: 'rules', 'aria-label': 'Rules in order' });
    this.preview = h('p', { class: 'preview', id: 'preview' });
    this.topNotice = h('div', { id: 'editor-notices' });
    this.saveButton = h('button', { class: 'primary', id: 'save', type: 'button', onclick: () => this.save() }, 'Save as new version');
    this.discardButton = h('button', { type: 'button', id: 'discard', onclick: () => this.load() }, 'Discard changes');
    this.comment = h('input', { type: 'text', id: 'comment', placeholder: 'What changed and why (kept with the version)', maxlength: 200 });
    this.dirtyNote = h('span', { class: 'muted small', id: 'dirty-note' });
    replace(this.editorCard,
      h('div', { class: 'row' },
        h('h2', { class: 'grow' }, `${this.meta.adType(this.adType)} waterfall`),
        h('span', { class: 'badge accent', id: 'current-version' }, `Version ${this.version}`)),
      this.topNotice,
      this.preview,
      this.headerRow(),
      this.list,
      h('div', { class: 'row', style: null },
        h('button', { type: 'button', id: 'add-rule', onclick: () => this.add() }, isTop ? '+ Add a game offer' : '+ Add a rule')),
      h('div', { class: 'save-bar', style: null }, this.comment, this.dirtyNote, this.discardButton, this.saveButton));
    this.renderRules();
    this.setDirty(this.dirty);
  }

  renderPreview() {
    const steps = this.items.filter((x) => x.rule.enabled !== false);
    replace(this.preview,
      this.dirty ? 'After saving, the next device asking gets: ' : 'The next device asking gets: ',
      h('span', { class: 'muted' }, '(×N: at most N showings) '),
      steps.length
        ? steps.map((x, i) => [i ? ' → ' : '', h('span', { class: 'step' }, ruleShort(this.meta, this.adType, x.rule))])
        : h('b', {}, 'no rules (no ads of this type)'));
  }

  renderRules() {
    replace(this.list, this.items.map((item, index) => this.ruleRow(item, index)));
    if (!this.items.length) this.list.append(h('li', { class: 'empty' }, 'No rules yet: this ad type shows nothing. Add a rule to start.'));
    this.renderPreview();
    this.afterRender();
  }

  headerRow() {
    const isTop = this.adType === GAME_TOP;
    const cells = ['', '#', 'Network', isTop ? 'Priority' : 'Price level', 'Limit (−1: none)', 'Already shown', 'Show time (s)', 'Rule id', 'Active', 'Last 24 hours', ''];
    return h('div', { class: 'rule rule-head', 'aria-hidden': 'true' }, cells.map((c) => h('div', {}, c)));
  }

  ruleRow(item, index) {
    const rule = item.rule;
    const isTop = this.adType === GAME_TOP;
    const base = `rules/${index}`;
    const id = (name) => `r${item.key}-${name}`;
    const num = (name, label, { title, labelled } = {}) => {
      const input = h('input', { type: 'number', id: id(name), value: rule[name] ?? '', step: 1, title });
      input.addEventListener('input', () => {
        rule[name] = input.value === '' ? null : Number(input.value);
        this.changed();
      });
      return fieldBox(`${base}/${name}`, label, input, undefined, labelled);
    };
    const text = (name, label) => {
      const input = h('input', { type: 'text', id: id(name), value: rule[name] ?? '' });
      input.addEventListener('input', () => {
        rule[name] = input.value;
        this.changed();
      });
      return fieldBox(`${base}/${name}`, label, input, undefined, true);
    };

    const networks = this.meta.networks.filter((n) => (isTop ? n.id === 9 : n.id >= 0 && n.id <= 8));
    const netSel = select({ id: id('network') }, networks.map((n) => [n.id, this.meta.network(n.id)]), rule.network);
    netSel.addEventListener('change', () => {
      rule.network = Number(netSel.value);
      if (rule.network === 0 && !(rule.creatives && rule.creatives.length)) rule.creatives = [emptyCreative()];
      if (rule.network !== 0) delete rule.creatives;
      this.changed();
      this.renderRules();
    });
    let priceBox;
    if (isTop) {
      priceBox = num('price', 'Priority', { title: 'higher shows first' });
    } else {
      const priceSel = select({ id: id('price') }, this.meta.prices.map((p) => [p.id, this.meta.price(p.id)]), rule.price);
      priceSel.addEventListener('change', () => {
        rule.price = Number(priceSel.value);
        this.changed();
      });
      priceBox = fieldBox(`${base}/price`, 'Price level', priceSel);
    }
    const enabled = h('input', { type: 'checkbox', id: id('enabled'), checked: rule.enabled !== false, title: 'Sent to devices' });
    enabled.addEventListener('change', () => {
      rule.enabled = enabled.checked;
      li.classList.toggle('disabled', !enabled.checked);
      this.changed();
    });
    const extra = [];
    if (isTop) extra.push(text('title', 'Title'), text('image', 'Image'), text('click', 'Click'), num('stars', 'Stars (0 to 5)', { labelled: true }));
    if (rule.network === 0 && !isTop) extra.push(this.creatives(item, base));

    const handle = h('div', { class: 'handle', title: 'Drag to move', 'aria-hidden': 'true' }, '⋮⋮');
    const li = h('li', {
      class: `rule${rule.enabled === false ? ' disabled' : ''}`,
      dataset: { key: item.key, index },
      id: `rule-${index}`,
    },
    handle,
    h('div', { class: 'rule-pos' }, String(index + 1)),
    fieldBox(`${base}/network`, 'Network', netSel),
    priceBox,
    num('limit', 'Showing limit', { title: '−1 = no limit' }),
    num('used', 'Already shown'),
    num('show_time', 'Show time in seconds'),
    num('id', 'Rule id'),
    fieldBox(`${base}/enabled`, 'Active', enabled),
    this.statsBox(item),
    h('div', { class: 'rule-actions' },
      h('button', { class: 'icon move-up', type: 'button', title: 'Move up', 'aria-label': `Move rule ${index + 1} up`, disabled: index === 0, onclick: () => this.move(index, index - 1) }, '↑'),
      h('button', { class: 'icon move-down', type: 'button', title: 'Move down', 'aria-label': `Move rule ${index + 1} down`, disabled: index === this.items.length - 1, onclick: () => this.move(index, index + 1) }, '↓'),
      h('button', { class: 'icon danger remove', type: 'button', title: 'Remove', 'aria-label': `Remove rule ${index + 1}`, onclick: () => this.remove(index) }, '✕')),
    extra.length ? h('div', { class: 'rule-extra' }, extra) : null,
    h('div', { class: 'rule-extra rule-error', dataset: { field: base } }, h('div', { class: 'field-error' })));
    handle.addEventListener('pointerdown', (e) => this.drag(e, li));
    return li;
  }

  creatives(item, base) {
    const rule = item.rule;
    const labels = [['Y', 'Id'], ['T', 'Title'], ['D', 'Line'], ['I', 'Image'], ['V', 'Video'], ['C', 'Click'], ['S', 'Store']];
    const rows = (rule.creatives || []).map((c, ci) => h('div', { class: 'creative' },
      h('b', { class: 'small' }, `Creative ${ci + 1}`),
      labels.map(([key, label]) => {
        const input = h('input', { type: 'text', id: `r${item.key}-c${ci}-${key}`, value: c[key] ?? '' });
        input.addEventListener('input', () => {
          c[key] = input.value;
          this.changed();
        });
        return fieldBox(`${base}/creatives/${ci}/${key}`, label, input, undefined, true);
      }),
      h('button', { type: 'button', class: 'link-button small', onclick: () => {
        rule.creatives.splice(ci, 1);
        this.changed();
        this.renderRules();
      } }, 'remove')));
    return h('div', { class: 'creatives', dataset: { field: `${base}/creatives` } },
      h('div', { class: 'row' }, h('b', { class: 'grow small' }, 'Own-channel creatives (each shows once)'),
        h('button', { type: 'button', class: 'link-button small', onclick: () => {
          rule.creatives = [...(rule.creatives || []), emptyCreative()];
          this.changed();
          this.renderRules();
        } }, '+ creative')),
      rows, h('div', { class: 'field-error' }));
  }

  statsBox(item) {
    const s = item.stats;
    if (!s) return h('div', { class: 'rule-stats muted' }, 'No figures yet');
    const errors = (s.load_failures || 0) + (s.show_errors || 0);
    const errorList = Object.entries(s.errors || {}).map(([code, n]) => `${this.meta.loadError(code)}: ${n}`).join(', ');
    return h('div', { class: 'rule-stats', dataset: { loads: s.loads, showings: s.showings }, title: errorList ? `Load failures: ${errorList}` : null },
      s.loads
        ? h('div', { class: 'stat' }, h('span', {}, h('b', { class: 'fill-rate' }, fmtPct(s.fill_rate, 0)), ' filled'),
          h('span', {}, h('b', { class: 'loads' }, fmtInt(s.loads)), s.loads === 1 ? ' load' : ' loads'))
        : h('div', { class: 'stat muted' }, 'No loads reported'),
      h('div', { class: 'bar' }, h('span')),
      h('div', { class: 'stat' }, h('span', {}, h('b', { class: 'showings' }, fmtInt(s.showings)), ' shown'),
        h('span', { class: errors ? 'bad-text' : '' }, h('b', { class: 'errors' }, fmtInt(errors)), errors === 1 ? ' error' : ' errors')));
  }

  afterRender() {
    // Chart bars are sized here: the pages' policy allows no inline style in markup.
    for (const item of this.items) {
      const li = this.list.querySelector(`[data-key="${item.key}"]`);
      const bar = li && li.querySelector('.bar > span');
      if (bar) bar.style.width = `${Math.round((item.stats?.fill_rate || 0) * 100)}%`;
    }
  }

  move(from, to) {
    if (to < 0 || to >= this.items.length) return;
    const [item] = this.items.splice(from, 1);
    this.items.splice(to, 0, item);
    this.changed();
    this.renderRules();
    const moved = this.list.querySelector(`[data-key="${item.key}"] ${to < from ? '.move-up' : '.move-down'}`);
    if (moved && !moved.disabled) moved.focus();
  }

  add() {
    const ids = this.items.map((x) => Number(x.rule.id) || 0);
    const rule = newRule(this.adType, ids.length ? Math.max(...ids) + 1 : 1);
    this.items.push({ key: this.nextKey++, rule, stats: null });
    this.changed();
    this.renderRules();
    const last = this.list.lastElementChild;
    last.scrollIntoView({ block: 'nearest' });
    last.querySelector('select, input')?.focus();
  }

  remove(index) {
    this.items.splice(index, 1);
    this.changed();
    this.renderRules();
  }

  // Dragging by the handle moves the row among its neighbours as the pointer passes
  // their middles; letting go keeps the order the list shows. The row moves in the
  // document while it is dragged, which ends any pointer capture, so the window hears
  // the pointer.
  drag(event, li) {
    if (event.button !== 0) return;
    event.preventDefault();
    li.classList.add('dragging');
    const onMove = (e) => {
      const others = [...this.list.children].filter((c) => c !== li);
      const before = others.find((o) => {
        const r = o.getBoundingClientRect();
        return e.clientY < r.top + r.height / 2;
      });
      if (before) {
        if (li.nextElementSibling !== before) this.list.insertBefore(li, before);
      } else if (this.list.lastElementChild !== li) {
        this.list.append(li);
      }
    };
    const onUp = () => {
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
      window.removeEventListener('pointercancel', onUp);
      li.classList.remove('dragging');
      const order = [...this.list.children].map((c) => Number(c.dataset.key));
      const byKey = new Map(this.items.map((x) => [x.key, x]));
      this.items = order.map((k) => byKey.get(k)).filter(Boolean);
      this.changed();
      this.renderRules();
    };
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
    window.addEventListener('pointercancel', onUp);
  }

  async save() {
    this.saveButton.disabled = true;
    const body = { rules: this.items.map((x) => x.rule), base_version: this.version };
    if (this.comment.value.trim()) body.comment = this.comment.value.trim();
    try {
      const { version } = await put(this.path, body);
      this.comment.value = '';
      await this.load();
      flash(this.topNotice, 'ok', `Saved as version ${version}. Devices get it with their next rule request.`);
    } catch (e) {
      this.saveButton.disabled = false;
      if (e instanceof ApiError && e.code === 'invalid') {
        const unplaced = showFieldErrors(this.list, e.errors);
        for (const li of this.list.querySelectorAll('.rule')) li.classList.toggle('invalid', Boolean(li.querySelector('.field.invalid')));
        const more = unplaced.map((x) => `${x.path}: ${x.reason}`).join('; ');
        flash(this.topNotice, 'error', `Not saved: ${e.errors.length === 1 ? 'one value needs' : `${e.errors.length} values need`} a change (marked below).${more ? ` ${more}` : ''}`);
        this.list.querySelector('.field.invalid input, .field.invalid select')?.focus();
      } else if (e instanceof ApiError && e.code === 'conflict') {
        flash(this.topNotice, 'warn', 'Someone saved this waterfall since you opened it. Discard your changes to see theirs, then edit again.');
      } else {
        flash(this.topNotice, 'error', `Not saved: ${e.message}`);
      }
    }
  }

  async renderVersions() {
    let list;
    try {
      list = await get(`/versions${query({ scope: this.scope, limit: 30 })}`);
    } catch (e) {
      replace(this.versionsCard, h('h2', {}, 'Versions'), h('p', { class: 'empty' }, `Versions cannot be read: ${e.message}`));
      return;
    }
    const versions = list.versions || [];
    const items = versions.map((v, i) => this.versionRow(v, versions[i + 1], i === 0));
    replace(this.versionsCard,
      h('h2', {}, 'Versions'),
      h('p', { class: 'muted small' }, 'Every save that changed this waterfall, newest first. Open one to see what it changed; roll back to bring it back (as a new version).'),
      items.length ? h('ul', { class: 'versions', id: 'versions' }, items) : h('p', { class: 'empty' }, 'No version has changed this waterfall yet.'));
    const first = this.versionsCard.querySelector('.show-changes');
    if (first) first.click();
  }

  // What a version did to this waterfall, rule by rule, from the two stored documents;
  // the server's own list of changed fields when a document cannot be read.
  async changesOf(v, older) {
    // Before the oldest version that touched it, the waterfall was as in the version before.
    if (!older && v.version > 1) older = { version: v.version - 1 };
    if (!older) return h('li', { class: 'muted' }, 'The first version kept: the waterfall as it was loaded.');
    let lines;
    try {
      const [a, b] = await Promise.all([get(`/versions/${older.version}`), get(`/versions/${v.version}`)]);
      const pick = (doc) => waterfallOf(doc.config || {}, this.account, this.bundle, this.store, this.adType);
      lines = diffRules(this.meta, this.adType, pick(a), pick(b));
    } catch {
      const diff = await get(`/versions/diff${query({ from: older.version, to: v.version, scope: this.scope })}`);
      lines = diff.changes.map((c) => describeChange(this.meta, this.scope, c));
    }
    return lines.length ? lines.map(([kind, t]) => h('li', { class: kind }, t)) : h('li', { class: 'muted' }, 'No change to this waterfall.');
  }

  versionRow(v, older, newest) {
    const changes = h('ul', { class: 'changes', hidden: true });
    const show = h('button', { type: 'button', class: 'link-button small show-changes' }, 'What changed');
    show.addEventListener('click', async () => {
      if (!changes.hidden) {
        changes.hidden = true;
        return;
      }
      changes.hidden = false;
      replace(changes, h('li', { class: 'muted' }, 'Reading…'));
      try {
        replace(changes, await this.changesOf(v, older));
      } catch (e) {
        replace(changes, h('li', { class: 'muted' }, `Cannot compare: ${e.message}`));
      }
    });
    const actions = h('div', { class: 'version-actions' }, show);
    if (!newest) {
      const back = h('button', { type: 'button', class: 'link-button small rollback' }, 'Roll back to this');
      back.addEventListener('click', async () => {
        if (!back.dataset.armed) {
          back.dataset.armed = '1';
          back.textContent = `Confirm: make version ${v.version} current`;
          return;
        }
        back.disabled = true;
        try {
          const { version } = await post(`/versions/${v.version}/rollback`, { scope: this.scope, comment: `Rolled back to version ${v.version}` });
          await this.load();
          flash(this.topNotice, 'ok', `Rolled back: version ${version} equals version ${v.version}.`);
        } catch (e) {
          back.disabled = false;
          flash(this.topNotice, 'error', `Roll back refused: ${e.message}`);
        }
      });
      actions.append(back);
    }
    return h('li', { class: 'version', dataset: { version: v.version } },
      h('div', { class: 'version-head' },
        h('b', {}, `Version ${v.version}`, newest ? ' ' : '', newest ? h('span', { class: 'badge good' }, 'in use') : null),
        h('span', { class: 'muted small' }, fmtTime(v.time))),
      h('div', { class: 'small' }, v.author || v.source || '', v.comment ? ` · ${v.comment}` : '',
        v.source && v.source !== 'api' ? h('span', { class: 'badge' }, v.source) : null),
      actions, changes);
  }
}

function fieldBox(path, label, input, hint, labelled) {
  return h('div', { class: `field${labelled ? '' : ' cell'}`, dataset: { field: path } },
    h('label', { for: input.id }, label), input, hint !== undefined ? h('div', { class: 'hint' }, hint) : null, h('div', { class: 'field-error', 'aria-live': 'polite' }));
}

function emptyCreative() {
  return { Y: '', C: '', S: '', I: '', V: '', T: '', D: '' };
}

