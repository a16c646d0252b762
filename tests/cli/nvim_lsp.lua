-- Neovim 0.7 with tarvel-cli lsp attached, driven headless by test_cli_lsp.cpp:
-- opens the quest, writes the diagnostics it gets, renames the label under
-- the cursor and writes the buffer's lines after it.
local out = {}
local function say(line) table.insert(out, line) end
local function finish()
  vim.fn.writefile(out, vim.env.TARVEL_NVIM_OUT)
  vim.cmd('qa!')
end

vim.cmd('edit ' .. vim.fn.fnameescape(vim.env.TARVEL_NVIM_QUEST))
local client = vim.lsp.start_client({
  name = 'tarvel',
  cmd = { vim.env.TARVEL_CLI, 'lsp' },
  root_dir = vim.fn.fnamemodify(vim.env.TARVEL_NVIM_QUEST, ':h'),
})
if not client then
  say('no client')
  return finish()
end
vim.lsp.buf_attach_client(0, client)

if not vim.wait(10000, function() return #vim.diagnostic.get(0) > 0 end, 50) then
  say('no diagnostics')
  return finish()
end
for _, d in ipairs(vim.diagnostic.get(0)) do
  say(string.format('diagnostic %d:%d %s %s %s', d.lnum + 1, d.col + 1, d.severity,
    tostring(d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code)), d.message))
end

-- The cursor on the button's target `hall` (line 3), renamed to `зал`.
vim.api.nvim_win_set_cursor(0, { 3, 5 })
vim.lsp.buf.rename('зал')
local renamed = vim.wait(10000, function()
  return vim.api.nvim_buf_get_lines(0, 0, -1, false)[3] == 'btn зал, В зал'
end, 50)
say('renamed ' .. tostring(renamed))
for _, line in ipairs(vim.api.nvim_buf_get_lines(0, 0, -1, false)) do
  say('line ' .. line)
end
vim.lsp.stop_client(client)
finish()
