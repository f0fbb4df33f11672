% Prints a MAT file as Octave's load reads it, as JSON: per variable its class and, by class, its field
% names in order and its fields (struct), its texts (cell of char), its text (char) or its values as %.17g (numbers), as read_mat.py does.
% With VARIABLE FIELD after the file also "datestr": that field's date numbers as datestr writes them.
1;

function out = encoded(v)
  if isstruct(v)
    names = fieldnames(v);
    fields = struct();
    for i = 1:numel(names)
      fields.(names{i}) = encoded(v.(names{i}));
    end
    out = struct('class', 'struct', 'names', {reshape(names, 1, [])}, 'fields', fields);
  elseif iscell(v)
    out = struct('class', 'cell', 'size', size(v), 'values', {reshape(v, 1, [])});
  elseif ischar(v)
    out = struct('class', 'char', 'text', reshape(v, 1, []));
  else
    texts = arrayfun(@(x) sprintf('%.17g', x), double(reshape(v, 1, [])), 'UniformOutput', false);
    out = struct('class', class(v), 'size', size(v), 'values', {texts});
  end
end

args = argv();
data = load(args{1});
names = fieldnames(data);
result = struct();
for i = 1:numel(names)
  result.(names{i}) = encoded(data.(names{i}));
end
if numel(args) >= 3
  stamps = data.(args{2}).(args{3});
  result.datestr = cellstr(datestr(stamps, 'yyyy-mm-dd HH:MM:SS.FFF'))';
end
printf('%s\n', jsonencode(result));
