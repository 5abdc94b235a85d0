// A settings form from a list of fields: read from one API document, saved back with
// PUT, the server's refusals shown beside the fields they concern.
import { ApiError, get, put } from './api.js';
import { fmtDuration, h } from './dom.js';
import { card, field, flash, showFieldErrors } from './shell.js';

// fields: [{name, label, kind: 'int' | 'seconds' | 'text' | 'bool', hint}]
export async function settingsForm({ id, title, about, path, fields }) {
  const form = h('form', { id, novalidate: true });
  const body = card(title, about ? h('p', { class: 'muted small' }, about) : null, form);
  let doc = await get(path);
  const inputs = {};
  const grid = h('div', { class: 'form-grid' });
  for (const f of fields) {
    let input;
    if (f.kind === 'bool') {
      input = h('input', { type: 'checkbox', id: `${id}-${f.name}`, name: f.name, checked: Boolean(doc[f.name]) });
      grid.append(h('div', { class: 'field', dataset: { field: f.name } }, h('label', {}, '\u00a0'),
        h('label', { class: 'inline', for: input.id }, input, f.label), f.hint ? h('div', { class: 'hint' }, f.hint) : null,
        h('div', { class: 'field-error' })));
    } else {
      const numeric = f.kind === 'int' || f.kind === 'seconds';
      input = h('input', { type: numeric ? 'number' : 'text', id: `${id}-${f.name}`, value: doc[f.name] ?? '', step: numeric ? 1 : null, placeholder: f.placeholder || null });
      const hint = f.kind === 'seconds' ? fmtDuration(doc[f.name]) || f.hint : f.hint;
      const box = field({ label: f.label, name: f.name, input, hint, wide: f.kind === 'text' });
      if (f.kind === 'seconds') {
        input.addEventListener('input', () => {
          box.querySelector('.hint').textContent = fmtDuration(input.value) || f.hint || '';
        });
      }
      grid.append(box);
    }
    inputs[f.name] = input;
  }
  const save = h('button', { class: 'primary', type: 'submit', id: `${id}-save` }, 'Save');
  const state = h('span', { class: 'muted small', id: `${id}-state` });
  form.append(grid, h('div', { class: 'card-foot' }, save, state));
  form.addEventListener('input', () => {
    state.textContent = 'Unsaved changes';
  });
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const next = {};
    for (const f of fields) {
      const input = inputs[f.name];
      if (f.kind === 'bool') next[f.name] = input.checked;
      else if (f.kind === 'text') next[f.name] = input.value.trim();
      else next[f.name] = input.value === '' ? null : Number(input.value);
    }
    if (doc.version !== undefined) next.base_version = doc.version;
    save.disabled = true;
    try {
      const { version } = await put(path, next);
      showFieldErrors(form, []);
      doc = await get(path);
      state.textContent = '';
      flash(body, 'ok', `Saved as version ${version}.`);
    } catch (e) {
      if (e instanceof ApiError && e.code === 'invalid') {
        const unplaced = showFieldErrors(form, e.errors);
        flash(body, 'error', `Not saved: ${unplaced.length ? unplaced.map((x) => `${x.path}: ${x.reason}`).join('; ') : 'see the marked fields.'}`);
      } else {
        flash(body, 'error', `Not saved: ${e.message}`);
      }
    } finally {
      save.disabled = false;
    }
  });
  return body;
}
